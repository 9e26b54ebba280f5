# The VXI-11 door of `ddsctl serve`, included by instrument/CMakeLists.txt (Linux only): the
# system's ONC RPC, libtirpc, with the XDR encoders and decoders that rpcgen makes at build time
# from the interface in vxi11.x. Sets VXI11_SOURCES, VXI11_INCLUDES and VXI11_LIBRARIES.
pkg_check_modules(TIRPC REQUIRED IMPORTED_TARGET libtirpc)
find_program(RPCGEN rpcgen REQUIRED)

set(VXI11_MADE ${CMAKE_CURRENT_BINARY_DIR}/made/instrument/vxi11)
file(MAKE_DIRECTORY ${VXI11_MADE})
add_custom_command(
    OUTPUT ${VXI11_MADE}/vxi11.h ${VXI11_MADE}/vxi11_xdr.c
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/vxi11/vxi11.x ${VXI11_MADE}/vxi11.x
    COMMAND ${CMAKE_COMMAND} -E rm -f ${VXI11_MADE}/vxi11.h ${VXI11_MADE}/vxi11_xdr.c
    COMMAND ${RPCGEN} -h -o vxi11.h vxi11.x
    COMMAND ${RPCGEN} -c -o vxi11_xdr.c vxi11.x
    WORKING_DIRECTORY ${VXI11_MADE}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/vxi11/vxi11.x
    COMMENT "rpcgen: the VXI-11 interface's encoders and decoders")
# rpcgen's C has unused variables of its own: its warnings are not this tree's.
set_source_files_properties(${VXI11_MADE}/vxi11_xdr.c PROPERTIES COMPILE_OPTIONS "-w")

set(VXI11_SOURCES vxi11/door.cpp vxi11/links.cpp ${VXI11_MADE}/vxi11_xdr.c ${VXI11_MADE}/vxi11.h)
set(VXI11_INCLUDES ${CMAKE_CURRENT_BINARY_DIR}/made)
set(VXI11_LIBRARIES PkgConfig::TIRPC)
