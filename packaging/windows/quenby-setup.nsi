; The setup program of Veltrow Quenby Utility: the window and the command line into one folder,
; a Start-menu shortcut, an optional desktop shortcut and an entry in the list of installed
; programs whose uninstaller takes all of it away again, but for the user's own settings.
;
; makensis -DVERSION=4.5.0 -DPROGRAMS=<folder of quenby.exe and quenbyctl.exe> -DICON=<quenby.ico>
;          -DOUTFILE=<setup program> quenby-setup.nsi
;
; Silent use: "quenby-setup-VERSION.exe /S [/NODESKTOP] [/D=FOLDER]" (/D= last, unquoted);
; "quenby-uninstall.exe /S" in the folder removes it, or ends with status 2 and removes nothing
; while the program runs.
;
; Both programs get an inbound firewall rule: a device answers a discovery from its own address,
; a datagram that no outbound one opened, which the firewall drops for a program without a rule.
; The rules allow UDP on private and domain networks only, never on public ones. A rule that
; cannot be added leaves the install going; the setup's log (quenby-setup.log in the folder)
; says which and why.

; ANSI: a Unicode setup needs an NT Windows, and the program runs on Windows 98 and ME too.
Unicode false
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestSupportedOS all

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define PRODUCT "Veltrow Quenby Utility"
!define PUBLISHER "Veltrow"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VeltrowQuenby"
!define SHORTCUT "${PRODUCT}.lnk"
; A name of its own: /D= may name a folder that other products share, where a generic
; "uninstall.exe" would replace theirs and later delete it.
!define UNINSTALLER "quenby-uninstall.exe"
; What the setup of earlier versions named it.
!define EARLIER_UNINSTALLER "uninstall.exe"
; The program's first icon, its only one: icon 128. (A shortcut made here takes no negative
; index, which would name the resource id itself.)
!define PROGRAM_ICON "0"
; One setup or uninstaller at a time: two would write the same files and key.
!define MUTEX "VeltrowQuenbySetup"
; What the installer's exit status is when it refuses to run (as for any abort at start).
!define ERROR_ALREADY_EXISTS 183
; The setup's own log of what it could not do, beside the programs.
!define SETUP_LOG "quenby-setup.log"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Veltrow\Quenby"
; An earlier copy is installed over in its own folder unless /D= names another one.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "OriginalFilename" "quenby-setup-${VERSION}.exe"

; The program files of one copy, for removing a copy in another folder.
!macro RemoveProgramFiles FOLDER
  Delete "${FOLDER}\quenby.exe"
  Delete "${FOLDER}\quenbyctl.exe"
  Delete "${FOLDER}\docs\windows.md"
  RMDir "${FOLDER}\docs"
  Delete "${FOLDER}\${UNINSTALLER}"
  Delete "${FOLDER}\${SETUP_LOG}"
  RMDir "${FOLDER}"
!macroend

; The firewall's command line. The path is quoted whole, with the folder's blanks inside: netsh
; takes it as one value.
!macro Netsh ARGUMENTS
  nsExec::ExecToStack '"$SYSDIR\netsh.exe" advfirewall firewall ${ARGUMENTS}'
  Pop $R0  ; the exit status, or "error" when netsh could not be started
  Pop $R1  ; what it printed
!macroend

; A rule's name: the product's and the program's, so that the firewall's list tells them apart
; and the uninstaller removes these two and nothing else.
!define RULE "${PRODUCT}"

; The inbound rules of one program of this folder, in place of any earlier ones of that name (an
; install over an earlier copy, in this folder or another). Two rules of one name: on private and
; domain networks from any address (a device of another subnet is what the program is for); on
; public ones (a PC cabled straight to a device, a LAN Windows cannot identify) from the local
; subnet only. $R2 holds the open log.
!macro AddFirewallRule PROGRAM
  !insertmacro Netsh 'delete rule name="${RULE} (${PROGRAM})" dir=in'
  !insertmacro Netsh 'add rule name="${RULE} (${PROGRAM})" dir=in action=allow program="$INSTDIR\${PROGRAM}" protocol=UDP profile=private,domain enable=yes'
  ${If} $R0 == 0
    !insertmacro Netsh 'add rule name="${RULE} (${PROGRAM})" dir=in action=allow program="$INSTDIR\${PROGRAM}" protocol=UDP profile=public remoteip=localsubnet enable=yes'
    ${If} $R0 == 0
      StrCpy $R3 'Added the firewall rule "${RULE} (${PROGRAM})": inbound UDP on private and \
domain networks, and on public ones from the local subnet.'
    ${Else}
      StrCpy $R3 'Added the firewall rule "${RULE} (${PROGRAM})": inbound UDP on private and \
domain networks; its part for public networks could not be added (netsh: $R0), so there the \
devices$\' answers may not reach ${PROGRAM}.'
    ${EndIf}
  ${Else}
    StrCpy $R3 'The firewall rule "${RULE} (${PROGRAM})" could not be added (netsh: $R0): the \
devices$\' answers may not reach ${PROGRAM}. An administrator can add it as the README of the \
portable copy shows; docs\windows.md in this folder, "The firewall", tells more.'
  ${EndIf}
  DetailPrint "$R3"
  FileWrite $R2 "$R3$\r$\n"
!macroend

!macro un.RemoveFirewallRule PROGRAM
  !insertmacro Netsh 'delete rule name="${RULE} (${PROGRAM})" dir=in program="$INSTDIR\${PROGRAM}"'
  ${If} $R0 == 0
    DetailPrint 'Removed the firewall rule "${RULE} (${PROGRAM})".'
  ${Else}
    DetailPrint 'The firewall rule "${RULE} (${PROGRAM})" was not removed (netsh: $R0).'
  ${EndIf}
!macroend

!macro RefuseSecondSetup
  System::Call 'kernel32::CreateMutex(p 0, i 1, t "${MUTEX}") p .r0 ?e'
  Pop $1
  ${If} $1 = ${ERROR_ALREADY_EXISTS}
    IfSilent +2
    MessageBox MB_OK|MB_ICONEXCLAMATION "The setup of ${PRODUCT} is already running."
    Abort
  ${EndIf}
!macroend

Section "-Program" SecProgram
  SetShellVarContext all

  ; An earlier copy in another folder goes, so that one copy and one entry remain.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ; An earlier version's uninstaller goes only where its entry names it: that file is this
  ; product's own.
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "UninstallString"
  ${If} $0 != ""
  ${AndIf} $1 == '"$0\${EARLIER_UNINSTALLER}"'
    Delete "$0\${EARLIER_UNINSTALLER}"
  ${EndIf}
  ${If} $0 != ""
  ${AndIf} $0 != $INSTDIR
    !insertmacro RemoveProgramFiles "$0"
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "${PROGRAMS}\quenby.exe"
  File "${PROGRAMS}\quenbyctl.exe"
  ; The page that quenbyctl.exe's messages name.
  SetOutPath "$INSTDIR\docs"
  File "${WINDOWS_PAGE}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; A log of this install only: what an earlier one wrote goes.
  FileOpen $R2 "$INSTDIR\${SETUP_LOG}" w
  FileWrite $R2 "${PRODUCT} ${VERSION}.0 installed into $INSTDIR.$\r$\n"
  !insertmacro AddFirewallRule "quenby.exe"
  !insertmacro AddFirewallRule "quenbyctl.exe"
  FileClose $R2

  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\quenby.exe" "" \
    "$INSTDIR\quenby.exe" ${PROGRAM_ICON}
  ; Made again below when it is chosen this time.
  Delete "$DESKTOP\${SHORTCUT}"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}.0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quenby.exe,${PROGRAM_ICON}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as the list of installed programs reads it.
  ${GetSize} "$INSTDIR" "/M=*.exe /S=0K /G=0" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Desktop shortcut" SecDesktop
  SetShellVarContext all
  CreateShortcut "$DESKTOP\${SHORTCUT}" "$INSTDIR\quenby.exe" "" \
    "$INSTDIR\quenby.exe" ${PROGRAM_ICON}
SectionEnd

Function .onInit
  !insertmacro RefuseSecondSetup
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NODESKTOP" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecDesktop} 0
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro RefuseSecondSetup
FunctionEnd

; A program file that is in use (the window or the command line running) cannot be deleted: the
; user is asked to close it and retry. Cancel, and a silent uninstall, stop the removal there.
!macro un.DeleteProgramFile NAME
  ${Do}
    ClearErrors
    Delete "$INSTDIR\${NAME}"
    ${IfNot} ${Errors}
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "${PRODUCT} is running. Close it, then choose Retry to go on removing it." \
      /SD IDCANCEL IDRETRY +2
    Abort "${PRODUCT} is running; nothing more was removed."
  ${Loop}
!macroend

; The user's own settings (HKCU\Software\Veltrow\Quenby, the first-try password) stay: they
; belong to the user, not to this copy, and a later install finds them again.
Section "Uninstall"
  SetShellVarContext all
  ; The programs first: the shortcuts and the entry in the list of installed programs go only
  ; once no program file stays, so that a copy that is still there can still be removed.
  ; Only the files this setup put there, never the whole folder: /D= may have named a folder
  ; that holds other things too.
  !insertmacro un.DeleteProgramFile "quenby.exe"
  !insertmacro un.DeleteProgramFile "quenbyctl.exe"
  !insertmacro un.RemoveFirewallRule "quenby.exe"
  !insertmacro un.RemoveFirewallRule "quenbyctl.exe"
  Delete "$INSTDIR\docs\windows.md"
  RMDir "$INSTDIR\docs"
  Delete "$INSTDIR\${UNINSTALLER}"
  Delete "$INSTDIR\${SETUP_LOG}"
  RMDir "$INSTDIR"
  RMDir "$PROGRAMFILES\Veltrow"
  Delete "$SMPROGRAMS\${SHORTCUT}"
  Delete "$DESKTOP\${SHORTCUT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
