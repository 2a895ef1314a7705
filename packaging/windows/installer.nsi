; The rflevel installer, made by makensis (packaging/windows/CMakeLists.txt passes the defines):
;   VERSION       the version, "1.0.0"
;   STAGE         the folder with the files to install
;   OUTFILE       the installer to write
;   ICON          rflevel.ico
;   WITH_WINDOW   1 when STAGE holds rflevel.exe
;
; It installs for the current user (into %LOCALAPPDATA%\Programs\rflevel) or, for an
; administrator who chooses so, for every user (into Program Files), with a Start-menu shortcut
; and an entry in "Apps & features". Silently: setup.exe /S /CurrentUser or /S /AllUsers; the
; uninstaller takes /S and the same mode.
;
; Neither of them touches an installation while rflevel.exe runs: they ask for it to be closed
; (Retry, Cancel); silently they end at once with status 2 and change nothing. A waiting
; caller gets the uninstaller's own status by running a copy of uninstall.exe from outside the
; folder with /S _?=FOLDER, as the uninstaller itself otherwise copies itself away and returns
; before it has done anything.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "rflevel"
!define PUBLISHER "The rflevel developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include x64.nsh
!include FileFunc.nsh

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}, MIT License"

; rflevel.exe holds this mutex from its start to its end (src/win32/main.cpp). While it runs,
; its files are in use: an uninstaller would remove the Start-menu entry and the uninstall key
; but leave the program and its folder behind, with nothing left to remove them, and an
; installer would leave a mixture of two versions.
!define RUNNING_MUTEX "Global\rflevel-running"
!define SYNCHRONIZE 0x00100000
!define ERROR_ACCESS_DENIED 5

; Asks for rflevel to be closed until it is, or the user cancels; silently, and on Cancel, ends
; the (un)installer with status 2 before it has changed anything.
!macro REFUSE_WHILE_RUNNING un
  Function ${un}RefuseWhileRunning
    check:
      System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${RUNNING_MUTEX}") p.r0 ?e'
      Pop $1
      ; A mutex of another user's rflevel may be closed to this account: it exists all the same.
      ${If} $0 P= 0
      ${AndIf} $1 <> ${ERROR_ACCESS_DENIED}
        Return
      ${EndIf}
      System::Call 'kernel32::CloseHandle(p r0)'
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "${PRODUCT} is running. Close it, then choose Retry." /SD IDCANCEL IDRETRY check
      SetErrorLevel 2
      Quit
  FunctionEnd
!macroend
!insertmacro REFUSE_WHILE_RUNNING ""
!insertmacro REFUSE_WHILE_RUNNING "un."

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs 64-bit Windows."
    Abort
  ${EndIf}
  Call RefuseWhileRunning
  SetRegView 64
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  Call un.RefuseWhileRunning
  SetRegView 64
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

!if ${WITH_WINDOW} == 1
  !define MAIN_PROGRAM "rflevel.exe"
!else
  !define MAIN_PROGRAM "rflevel-cli.exe"
!endif

Section "rflevel"
  SetOutPath "$INSTDIR"
  !if ${WITH_WINDOW} == 1
    File "${STAGE}\rflevel.exe"
  !endif
  File "${STAGE}\rflevel-cli.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  !if ${WITH_WINDOW} == 1
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\rflevel.exe" "" "$INSTDIR\rflevel.exe" 0
  !else
    ; No window in this build: the entry opens the description of the command-line tool.
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\README.txt" "" "$INSTDIR\rflevel-cli.exe" 0
  !endif

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${MAIN_PROGRAM},0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S /$MultiUser.InstallMode'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\rflevel.exe"
  Delete "$INSTDIR\rflevel-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
