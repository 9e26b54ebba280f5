; The installer of the Windows programs: into Program Files, with a Start-menu entry and an
; uninstaller that Windows lists among the installed programs. /S installs and uninstalls
; silently. makensis -DVERSION=1.0 -DSTAGE=FOLDER -DOUTFILE=SETUP.exe [-DWITH_WINDOW] dds.nsi,
; FOLDER holding the programs, the library, the README, the licence and the icon.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "DDS"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\DDS"
!define MENU_FOLDER "$SMPROGRAMS\DDS"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${STAGE}\dds.ico"
UninstallIcon "${STAGE}\dds.ico"
InstallDir "$PROGRAMFILES64\DDS"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "See LICENSE.txt"

LicenseData "${STAGE}\LICENSE.txt"
Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "DDS"
    SetOutPath "$INSTDIR"
!ifdef WITH_WINDOW
    File "${STAGE}\dds.exe"
!endif
    File "${STAGE}\ddsctl.exe"
    File "${STAGE}\TIRVO.dll"
    File "${STAGE}\README.txt"
    File "${STAGE}\LICENSE.txt"
    File "${STAGE}\dds.ico"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "${MENU_FOLDER}"
!ifdef WITH_WINDOW
    CreateShortcut "${MENU_FOLDER}\DDS.lnk" "$INSTDIR\dds.exe" "" "$INSTDIR\dds.ico" 0
!endif
    ; ddsctl in a command prompt of its own, its help shown, in the program's folder.
    CreateShortcut "${MENU_FOLDER}\DDS command line.lnk" "$SYSDIR\cmd.exe" '/k "$INSTDIR\ddsctl.exe" --help' \
        "$INSTDIR\dds.ico" 0
    CreateShortcut "${MENU_FOLDER}\README.lnk" "$INSTDIR\README.txt"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\dds.ico"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "${MENU_FOLDER}\DDS.lnk"
    Delete "${MENU_FOLDER}\DDS command line.lnk"
    Delete "${MENU_FOLDER}\README.lnk"
    RMDir "${MENU_FOLDER}"

    Delete "$INSTDIR\dds.exe"
    Delete "$INSTDIR\ddsctl.exe"
    Delete "$INSTDIR\TIRVO.dll"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\dds.ico"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
