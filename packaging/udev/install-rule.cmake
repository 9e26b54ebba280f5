# Installs the udev rule for FTDI adapters (DDS_UDEV_RULE) where udev reads it, at install time, as
# the prefix is known only then (cmake --install --prefix). udev reads the system's rules from
# /usr/lib/udev/rules.d (/lib/udev/rules.d, the same folder on Debian 12) and the administrator's
# from /etc/udev/rules.d, and no other folder under a prefix: the prefix /usr, as the Debian
# package has, puts it into the first, /usr/local, the default of a build installed by hand, into
# the second. Under any other prefix (~/.local, /opt/dds) udev would never read it, so it goes
# beside the program's other data, DDS_UDEV_DATADIR under the prefix, and the install says where
# it must go and how.
get_filename_component(rule_name "${DDS_UDEV_RULE}" NAME)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    file(INSTALL "${DDS_UDEV_RULE}" DESTINATION "/usr/lib/udev/rules.d")
elseif(CMAKE_INSTALL_PREFIX STREQUAL "/usr/local")
    file(INSTALL "${DDS_UDEV_RULE}" DESTINATION "/etc/udev/rules.d")
else()
    set(kept "${CMAKE_INSTALL_PREFIX}/${DDS_UDEV_DATADIR}")
    file(INSTALL "${DDS_UDEV_RULE}" DESTINATION "${kept}")
    message(STATUS "The udev rule that lets you use an FTDI adapter in bit-bang mode (ftdi) is not "
        "installed: udev reads rules from /etc/udev/rules.d and /usr/lib/udev/rules.d alone, not "
        "from below ${CMAKE_INSTALL_PREFIX}. To use one, copy it there and let udev read it again:\n"
        "  sudo install -m 644 ${kept}/${rule_name} /etc/udev/rules.d/\n"
        "  sudo udevadm control --reload && sudo udevadm trigger --subsystem-match=usb")
endif()
