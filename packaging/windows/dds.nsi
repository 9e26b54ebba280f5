; The installer of the Windows programs: into Program Files, with a Start-menu entry and an
; uninstaller that Windows lists among the installed programs. /S installs and uninstalls
; silently. makensis -DVERSION=1.0 -DSTAGE=FOLDER -DOUTFILE=SETUP.exe [-DWITH_WINDOW] dds.nsi,
; FOLDER holding the programs, the library, the README, the licence and the icon.
;
; A running dds.exe is asked to close (WM_CLOSE, as its close button does, so that it closes its
; port) before any file is replaced or removed; a file still in use (a ddsctl.exe at work) stops
; the installer or the uninstaller before it changes anything, so no half-removed folder is left.
;
; The uninstaller of the installed programs' entry runs in place (_?=FOLDER): the one who starts
; it waits for its work and gets its status (0 done, 2 a file in use), where one started without
; it would go on from a copy of its own and return at once. A second install proposes the folder
; of the first.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"

!define PRODUCT "DDS"
!define PUBLISHER "The DDS developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\DDS"
!define MENU_FOLDER "$SMPROGRAMS\DDS"
; The window class of dds.exe (window_win32/form1.cpp).
!define WINDOW_CLASS "DDSForm1"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\DDS"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 the DDS developers. MIT License, see LICENSE.txt"

!define MUI_ICON "${STAGE}\dds.ico"
!define MUI_UNICON "${STAGE}\dds.ico"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!ifdef WITH_WINDOW
; The installer runs as administrator; DDS is started through Explorer, as the user who installed.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start DDS"
!define MUI_FINISHPAGE_RUN_FUNCTION StartDds
!endif
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show the README"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!ifdef WITH_WINDOW
; The settings that dds.exe reads: it gets them as the user has them (their own, else the
; machine's, as setx and the system's settings keep them), not as the process that started the
; installer had them, which Explorer may pass on where it starts the program itself.
!macro USERS_SETTING name
    ClearErrors
    ReadRegStr $0 HKCU "Environment" "${name}"
    ${If} ${Errors}
        ClearErrors
        ReadRegStr $0 HKLM "SYSTEM\CurrentControlSet\Control\Session Manager\Environment" "${name}"
    ${EndIf}
    ${If} ${Errors}
        System::Call 'kernel32::SetEnvironmentVariable(t "${name}", p 0)'
    ${Else}
        System::Call 'kernel32::SetEnvironmentVariable(t "${name}", t r0)'
    ${EndIf}
!macroend

Function StartDds
    !insertmacro USERS_SETTING "TIRVO_COM1"
    !insertmacro USERS_SETTING "TIRVO_COM2"
    !insertmacro USERS_SETTING "TIRVO_COM3"
    !insertmacro USERS_SETTING "TIRVO_COM4"
    !insertmacro USERS_SETTING "DDS_CLOCK"
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\dds.exe"'
FunctionEnd
!endif

; Closes a running dds.exe and makes sure that no installed file is in use; gives up (Abort)
; before anything is changed where one stays in use. Silently, nothing is asked: dds.exe is closed,
; and a file in use ends the run with an error.
!macro FREE_THE_FILES un
Function ${un}FreeTheFiles
    FindWindow $0 "${WINDOW_CLASS}"
    ${If} $0 <> 0
        IfSilent close
        MessageBox MB_OKCANCEL|MB_ICONINFORMATION \
            "DDS is running. It will be closed now, and the port it has open with it." IDOK close
        Abort
        close:
        StrCpy $1 0
        ${Do}
            FindWindow $0 "${WINDOW_CLASS}"
            ${IfThen} $0 = 0 ${|} ${ExitDo} ${|}
            SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
            Sleep 100
            IntOp $1 $1 + 1
        ${LoopUntil} $1 >= 100
    ${EndIf}
    ${Do}
        StrCpy $2 ""
        ${ForEach} $3 0 2 + 1
            ${If} $3 = 0
                StrCpy $4 "dds.exe"
            ${ElseIf} $3 = 1
                StrCpy $4 "ddsctl.exe"
            ${Else}
                StrCpy $4 "TIRVO.dll"
            ${EndIf}
            ${If} ${FileExists} "$INSTDIR\$4"
                ClearErrors
                FileOpen $5 "$INSTDIR\$4" a
                ${If} ${Errors}
                    StrCpy $2 "$2$\r$\n    $4"
                ${Else}
                    FileClose $5
                ${EndIf}
            ${EndIf}
        ${Next}
        ${IfThen} $2 == "" ${|} ${ExitDo} ${|}
        IfSilent 0 ask
        SetErrorLevel 2
        Abort
        ask:
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "These files of DDS are in use:$2$\r$\n$\r$\nClose DDS and every DDS command line (ddsctl), then press Retry." \
            IDRETRY retry
        Abort
        retry:
    ${Loop}
FunctionEnd
!macroend
!insertmacro FREE_THE_FILES ""
!insertmacro FREE_THE_FILES "un."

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
    Call FreeTheFiles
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

    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\dds.ico"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    ; Out of the folder, which a process's working folder would keep from being removed.
    SetOutPath "$TEMP"
    Call un.FreeTheFiles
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
    ; Run in place, the uninstaller's own file is in use until it ends: once it has, a hidden
    ; command prompt removes it and the folder, a second later; failing that, the next restart does.
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ${If} ${FileExists} "$INSTDIR\uninstall.exe"
        Delete /REBOOTOK "$INSTDIR\uninstall.exe"
        RMDir /REBOOTOK "$INSTDIR"
        ExecShell "" "$SYSDIR\cmd.exe" '/c ping -n 2 127.0.0.1 >nul & del /f /q "$INSTDIR\uninstall.exe" & rmdir "$INSTDIR"' SW_HIDE
    ${EndIf}

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
