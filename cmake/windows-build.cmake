# The Windows build: the frequency rules, the synthesizer driver, the port-line calls, the
# controller, TIRVO.dll and ddsctl.exe, and the native window dds.exe where its folder is there.
# No Qt, no tests and no Linux packaging: the Linux build's tests run these programs under Wine.

# The C++ runtime and the threads are linked into each program and the library, so that they
# need nothing but Windows itself (10 or later).
add_link_options(-static -static-libgcc -static-libstdc++)
# Release programs without their symbols: the static runtime makes them large enough.
add_link_options($<$<CONFIG:Release>:-s>)
# Windows 10's API, in its wide-character form.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX)
# The POSIX forms the shared sources use (localtime_r, clock_gettime), and the C99 printf.
add_compile_definitions(_POSIX_C_SOURCE=200809L)

# Each program and the library carry their version information (cmake/version.rc.in).
enable_language(RC)
function(dds_add_version_info target file_name description)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
        set(DDS_FILE_TYPE VFT_DLL)
    else()
        set(DDS_FILE_TYPE VFT_APP)
    endif()
    set(DDS_FILE_NAME ${file_name})
    set(DDS_FILE_DESCRIPTION ${description})
    cmake_path(GET file_name STEM DDS_FILE_STEM)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_BINARY_DIR}/version-${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/version-${target}.rc)
endfunction()

add_subdirectory(platform)
add_subdirectory(tirvo)
add_subdirectory(portlines)
add_subdirectory(synth)
add_subdirectory(controller)
add_subdirectory(panel)
add_subdirectory(process)
add_subdirectory(net)
add_subdirectory(steps)
add_subdirectory(scpi)
add_subdirectory(instrument)
add_subdirectory(selftest)
add_subdirectory(ddsctl ddsctl-build)
dds_add_version_info(TIRVO TIRVO.dll "DDS port-line library")
dds_add_version_info(ddsctl ddsctl.exe "DDS signal generator command line")

# The native window, dds.exe (target dds).
if(EXISTS ${CMAKE_SOURCE_DIR}/window_win32/CMakeLists.txt)
    add_subdirectory(window_win32)
    dds_add_version_info(dds dds.exe "DDS signal generator control panel")
endif()

# The portable zip and the installer.
add_subdirectory(packaging/windows)

# The benchmark of the library's pause on Windows (scripts/windows-pause-bench runs it under Wine).
add_executable(windows_pause_bench bench/windows_pause_main.cpp bench/pause_timing.cpp)
target_include_directories(windows_pause_bench PRIVATE bench)
target_link_libraries(windows_pause_bench PRIVATE synth tirvo_internal_headers)
# Every pause that the driver asks for passes the benchmark's timing on its way to the library.
target_link_options(windows_pause_bench PRIVATE "LINKER:--wrap=_ZN9portlines5DELAYEd")
add_dependencies(windows_pause_bench TIRVO)
