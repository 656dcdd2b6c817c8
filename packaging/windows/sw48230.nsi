; The Windows installer: the programs and the shipped languages for the
; current user, with a Start-menu entry and an uninstaller. Needs no
; administrator: everything goes below the user's own folders. The user's
; data (projects, settings, languages of their own, the updaters) lives in
; %LOCALAPPDATA%\SW48230, which the program creates and the uninstaller leaves.
;
; makensis -DVERSION=2.007 -DFILE_VERSION=2.7.0.0 -DSTAGE=<cmake --install prefix> -DICON=<.ico>
;          -DOUTFILE=<installer.exe> sw48230.nsi

; A 64-bit installer for the 64-bit programs: it runs where they run.
Target amd64-unicode
!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\SW48230"
!define INSTALL_KEY "Software\Norvane\SW48230"

Name "SW48230 ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\SW48230"
InstallDirRegKey HKCU "${INSTALL_KEY}" "InstallDir"
RequestExecutionLevel user
SetCompressor /SOLID lzma
BrandingText "SW48230 ${VERSION}"

VIProductVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "SW48230"
VIAddVersionKey /LANG=0 "CompanyName" "Norvane"
VIAddVersionKey /LANG=0 "FileDescription" "SW48230 installer"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\sw48230.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The installer speaks the program's languages, picked from the system's.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Italian"
!insertmacro MUI_LANGUAGE "German"

Section "SW48230"
  SetShellVarContext current
  SetOutPath "$INSTDIR\bin"
  File "${STAGE}/bin/sw48230.exe"
  File "${STAGE}/bin/sw48230-cli.exe"
  ; Qt's own texts (file dialogs, standard buttons) in the shipped languages.
  SetOutPath "$INSTDIR\bin\translations"
  File "${STAGE}/bin/translations/*.qm"
  ; Where the program finds the languages it copies into the user's folder.
  SetOutPath "$INSTDIR\share\sw48230\LANGUAGE"
  File "${STAGE}/share/sw48230/LANGUAGE/*.lng"
  File "${STAGE}/share/sw48230/LANGUAGE/*.bmp"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\SW48230.lnk" "$INSTDIR\bin\sw48230.exe" "" "$INSTDIR\bin\sw48230.exe" 0 \
    SW_SHOWNORMAL "" "Configurator of the HD48230 CAN / Modbus TCP master converter"

  WriteRegStr HKCU "${INSTALL_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "SW48230"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Norvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\sw48230.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the installer put there, by name; a folder is removed only
; once empty, so nothing the user added beside the program is lost, and the
; user's data folder is never touched.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\SW48230.lnk"
  Delete "$INSTDIR\bin\sw48230.exe"
  Delete "$INSTDIR\bin\sw48230-cli.exe"
  Delete "$INSTDIR\bin\translations\qtbase_*.qm"
  RMDir "$INSTDIR\bin\translations"
  Delete "$INSTDIR\share\sw48230\LANGUAGE\*.lng"
  Delete "$INSTDIR\share\sw48230\LANGUAGE\*.bmp"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR\share\sw48230\LANGUAGE"
  RMDir "$INSTDIR\share\sw48230"
  RMDir "$INSTDIR\share"
  RMDir "$INSTDIR\bin"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "${INSTALL_KEY}"
SectionEnd
