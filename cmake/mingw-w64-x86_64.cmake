# Cross-building the Windows programs with the mingw-w64 compilers for 64-bit Windows. The
# -posix compilers give std::thread and std::mutex (through winpthreads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DDS_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DDS_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DDS_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DDS_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DDS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
