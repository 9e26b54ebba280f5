# Read by cpack before it makes a package (CPACK_PROJECT_CONFIG_FILE). The Debian package's
# dependencies are read off the programs by dpkg-shlibdeps (dpkg-dev); without it cpack would
# only warn and make a package that depends on nothing, which installs and then fails to start.
cmake_policy(SET CMP0109 NEW)  # a program is one that can be run
if(CPACK_GENERATOR STREQUAL "DEB")
    find_program(DDS_DPKG_SHLIBDEPS dpkg-shlibdeps)
    if(NOT DDS_DPKG_SHLIBDEPS)
        message(FATAL_ERROR "dpkg-shlibdeps is missing, and without it the package would name no "
            "dependencies: install dpkg-dev (scripts/setup --package does)")
    endif()
endif()
