; Installer for Velmora Messenger on Windows, made by scripts/windows-build with Debian's NSIS:
;   makensis -DSOURCE=<the packed folder> -DOUTFILE=<setup.exe> -DVERSION=<x.y.z> velmora.nsi
; Installs for the current user only (no administrator rights): the program's folder under
; %LOCALAPPDATA%\Programs, a Start menu entry and an uninstaller. The settings in the registry
; (HKCU\Software\Orvane) and the autostart value are the user's, and stay on uninstall.

; The program is 64-bit, and so is its installer (which also lets it run under a 64-bit-only Wine).
Target amd64-unicode
!include "MUI2.nsh"

Name "Velmora Messenger"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Velmora Messenger"
InstallDirRegKey HKCU "Software\Orvane\Installer" "Folder"
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VelmoraMessenger"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Velmora Messenger"
    SetOutPath "$INSTDIR"
    File /r "${SOURCE}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortCut "$SMPROGRAMS\Velmora Messenger.lnk" "$INSTDIR\velmora.exe"
    WriteRegStr HKCU "Software\Orvane\Installer" "Folder" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Velmora Messenger"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Orvane"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velmora.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\Velmora Messenger.lnk"
    ; Only what the installer put there: the folder may have been one the user chose.
    Delete "$INSTDIR\velmora.exe"
    Delete "$INSTDIR\Qt6*.dll"
    Delete "$INSTDIR\libstdc++-6.dll"
    Delete "$INSTDIR\libgcc_s_seh-1.dll"
    Delete "$INSTDIR\libwinpthread-1.dll"
    Delete "$INSTDIR\README.md"
    Delete "$INSTDIR\copyright"
    Delete "$INSTDIR\platforms\qwindows.dll"
    Delete "$INSTDIR\styles\qwindowsvistastyle.dll"
    Delete "$INSTDIR\tls\qschannelbackend.dll"
    RMDir "$INSTDIR\platforms"
    RMDir "$INSTDIR\styles"
    RMDir "$INSTDIR\tls"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "Software\Orvane\Installer"
SectionEnd
