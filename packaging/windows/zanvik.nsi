; The Windows installer of Zanvik (makensis; the target zanvik-installer of the windows preset).
;
; Installs zanvik.exe for the user alone, with no administrator rights, into
; %LOCALAPPDATA%\Programs\Zanvik: a folder the user can write, since the program keeps the
; pictures it fetches in the folder "images" beside itself (made here, empty). Adds a Start-menu
; entry and registers the uninstaller under HKCU's Uninstall key. The uninstaller removes all of
; that again, the picture cache with what it holds included, and the folder when nothing else
; is left in it.
;
; Defines given by the build: PROGRAM (the program to install as zanvik.exe), VERSION (1.2),
; ICON (assets/launcher/zanvik.ico), OUTFILE (the installer to write).
; A 64-bit installer for the 64-bit program: it runs wherever the program runs (under Wine, too,
; without 32-bit Wine).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zanvik"

Name "Zanvik ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Zanvik"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "Zanvik"
VIAddVersionKey /LANG=0 "FileDescription" "Zanvik ${VERSION} installer"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) 2026 the Zanvik developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Zanvik"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "/oname=zanvik.exe" "${PROGRAM}"
    CreateDirectory "$INSTDIR\images"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Zanvik.lnk" "$INSTDIR\zanvik.exe" "" "$INSTDIR\zanvik.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Zanvik"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Zanvik"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zanvik.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\Zanvik.lnk"
    Delete "$INSTDIR\zanvik.exe"
    ; The picture cache: only pictures fetched from the server, each fetched again on demand.
    RMDir /r "$INSTDIR\images"
    Delete "$INSTDIR\uninstall.exe"
    ; The folder goes only when empty: anything the user put there stays.
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
