# The Windows build: the frequency rules, the synthesizer driver, the port-line calls, the
# controller, TIRVO.dll and ddsctl.exe, and the native window dds.exe where its folder is there.
# No Qt, no tests and no Linux packaging: the Linux build's tests run these programs under Wine.

# The C++ runtime and the threads are linked into each program and the library, so that they
# need nothing but Windows itself (10 or later).
add_link_options(-static -static-libgcc -static-libstdc++)
# Windows 10's API, in its wide-character form.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX)
# The POSIX forms the shared sources use (localtime_r, clock_gettime), and the C99 printf.
add_compile_definitions(_POSIX_C_SOURCE=200809L)

add_subdirectory(tirvo)
add_subdirectory(portlines)
add_subdirectory(synth)
add_subdirectory(controller)
add_subdirectory(ddsctl ddsctl-build)

# The native window, dds.exe (target dds).
if(EXISTS ${CMAKE_SOURCE_DIR}/window_win32/CMakeLists.txt)
    add_subdirectory(window_win32)
endif()
