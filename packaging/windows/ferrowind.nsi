; The Windows installer: the VST 3 bundle into the common VST 3 folder, the same module as
; FerrowindV0030.clap into the common CLAP folder, the VST 2 DLL into a folder of the user's
; choosing, the factory presets for all users, and ferrowind-render with the README into the
; program folder. scripts/build-windows.sh defines IDENTITY (VERSION,
; VENDOR, CLASS_NAME and URL, written by the cross build), OUTFILE, SOURCE (the tree), PROGRAM
; (ferrowind-render.exe), VST2_DLL, and the generated file lists FILES_INSTALL and
; FILES_UNINSTALL (the VST 3 bundle and the presets).
;   setup.exe /S [/VST2DIR=folder] [/D=program folder]   silent, for administrators

!include "${IDENTITY}"

Unicode true
Target amd64-unicode
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include x64.nsh

!define PRODUCT "Ferrowind"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define SETTINGS_KEY "Software\${VENDOR}\${PRODUCT}"
!define VST3_DIR "$COMMONFILES64\VST3"
!define CLAP_DIR "$COMMONFILES64\CLAP"
!define PRESETS_ROOT "$APPDATA\VST3 Presets"
!define PRESETS_DIR "${PRESETS_ROOT}\${VENDOR}\${CLASS_NAME}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${VENDOR}\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${VENDOR}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "LegalCopyright" "GPL-3.0-or-later"

Var Vst2Dir

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${SOURCE}/LICENSE"
!define MUI_PAGE_HEADER_TEXT "Program folder"
!define MUI_PAGE_HEADER_SUBTEXT "Where ferrowind-render and the README go."
!define MUI_DIRECTORYPAGE_TEXT_TOP "The VST 3 plug-in goes into the common VST 3 folder \
  (${VST3_DIR}), where every VST 3 host looks. This folder holds ferrowind-render, which runs \
  audio files through the amplifier without a host, and the README."
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_HEADER_TEXT "VST 2 plug-in folder"
!define MUI_PAGE_HEADER_SUBTEXT "Where your VST 2 host looks for plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_TOP "The VST 2 plug-in (${CLASS_NAME}.dll) goes into the folder \
  below. Choose the one your VST 2 host scans; hosts that load VST 3 plug-ins do not need it."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "VST 2 plug-in folder"
!define MUI_DIRECTORYPAGE_VARIABLE $Vst2Dir
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A folder this setup creates is recorded, so that the uninstaller removes it again (when
; empty) and never one that was there before.
!macro RecordNewFolder FOLDER NAME
  ${IfNot} ${FileExists} "${FOLDER}\*.*"
    WriteRegDWORD HKLM "${SETTINGS_KEY}" "Created${NAME}" 1
  ${EndIf}
!macroend

!macro RemoveRecordedFolder FOLDER NAME
  ReadRegDWORD $0 HKLM "${SETTINGS_KEY}" "Created${NAME}"
  ${If} $0 == 1
    RMDir "${FOLDER}"
  ${EndIf}
!macroend

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
  ; The folder chosen last time, else the one VST 2 hosts share, else the usual one.
  ReadRegStr $Vst2Dir HKLM "${SETTINGS_KEY}" "VST2Folder"
  ${If} $Vst2Dir == ""
    ReadRegStr $Vst2Dir HKLM "SOFTWARE\VST" "VSTPluginsPath"
  ${EndIf}
  ${If} $Vst2Dir == ""
    StrCpy $Vst2Dir "$PROGRAMFILES64\VSTPlugins"
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/VST2DIR=" $R1
  ${IfNot} ${Errors}
  ${AndIf} $R1 != ""
    StrCpy $Vst2Dir $R1
  ${EndIf}
  ; An earlier version's folder, unless /D= chose another.
  ReadRegStr $R2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $INSTDIR "$PROGRAMFILES64\${VENDOR}\${PRODUCT}" 0 +3
  StrCmp $R2 "" +2
  StrCpy $INSTDIR $R2
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
  ReadRegStr $Vst2Dir HKLM "${SETTINGS_KEY}" "VST2Folder"
FunctionEnd

; An installed version is removed by its own uninstaller first: it knows what it installed,
; so nothing of it is left behind (a file since renamed, a bundle of another version).
Function RemovePrevious
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == ""
  ${OrIfNot} ${FileExists} "$R0\uninstall.exe"
    Return
  ${EndIf}
  ReadRegDWORD $R1 HKLM "${SETTINGS_KEY}" "CreatedProgramParent"
  DetailPrint "Removing the installed version from $R0"
  ExecWait '"$R0\uninstall.exe" /S _?=$R0' $R2
  ${If} $R2 != 0
    Abort "The installed version could not be removed (uninstaller exit code $R2)."
  ${EndIf}
  ; Run in place, the old uninstaller cannot remove itself and its folder.
  Delete "$R0\uninstall.exe"
  RMDir "$R0"
  ${If} $R1 == 1
    RMDir "$R0\.."
  ${EndIf}
FunctionEnd

Section "Ferrowind"
  SetRegView 64
  SetShellVarContext all
  Call RemovePrevious

  ${GetParent} "$INSTDIR" $R0
  !insertmacro RecordNewFolder "$R0" "ProgramParent"
  !insertmacro RecordNewFolder "$INSTDIR" "ProgramFolder"
  !insertmacro RecordNewFolder "${VST3_DIR}" "Vst3Folder"
  !insertmacro RecordNewFolder "${CLAP_DIR}" "ClapFolder"
  !insertmacro RecordNewFolder "$Vst2Dir" "Vst2Folder"
  !insertmacro RecordNewFolder "${PRESETS_ROOT}" "PresetsRoot"
  !insertmacro RecordNewFolder "${PRESETS_ROOT}\${VENDOR}" "PresetsVendor"

  !include "${FILES_INSTALL}"

  SetOutPath "$Vst2Dir"
  File "/oname=${CLASS_NAME}.dll" "${VST2_DLL}"
  ; CLAP hosts load *.clap files from the common CLAP folder: the module, under that name.
  SetOutPath "${CLAP_DIR}"
  File "/oname=${CLASS_NAME}.clap" "${VST2_DLL}"
  SetOutPath "$INSTDIR"
  File "${PROGRAM}"
  File "/oname=README.md" "${SOURCE}/README.md"
  File "/oname=LICENSE.txt" "${SOURCE}/LICENSE"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${SETTINGS_KEY}" "VST2Folder" "$Vst2Dir"
  WriteRegStr HKLM "${SETTINGS_KEY}" "Version" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${VENDOR}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${URL}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as "Apps and features" shows it: every installed file.
  ${GetSize} "$INSTDIR" "/S=0K /G=0" $0 $1 $2
  ${GetSize} "${VST3_DIR}\${CLASS_NAME}.vst3" "/S=0K" $3 $1 $2
  IntOp $0 $0 + $3
  ${GetSize} "${PRESETS_DIR}" "/M=*.vstpreset /S=0K /G=0" $3 $1 $2
  IntOp $0 $0 + $3
  ${GetSize} "$Vst2Dir" "/M=${CLASS_NAME}.dll /S=0K /G=0" $3 $1 $2
  IntOp $0 $0 + $3
  ${GetSize} "${CLAP_DIR}" "/M=${CLASS_NAME}.clap /S=0K /G=0" $3 $1 $2
  IntOp $0 $0 + $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  !include "${FILES_UNINSTALL}"

  ${If} $Vst2Dir != ""
    Delete "$Vst2Dir\${CLASS_NAME}.dll"
  ${EndIf}
  Delete "${CLAP_DIR}\${CLASS_NAME}.clap"
  Delete "$INSTDIR\ferrowind-render.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"

  !insertmacro RemoveRecordedFolder "$INSTDIR" "ProgramFolder"
  ${GetParent} "$INSTDIR" $R0
  !insertmacro RemoveRecordedFolder "$R0" "ProgramParent"
  !insertmacro RemoveRecordedFolder "${VST3_DIR}" "Vst3Folder"
  !insertmacro RemoveRecordedFolder "${CLAP_DIR}" "ClapFolder"
  ${If} $Vst2Dir != ""
    !insertmacro RemoveRecordedFolder "$Vst2Dir" "Vst2Folder"
  ${EndIf}
  !insertmacro RemoveRecordedFolder "${PRESETS_ROOT}\${VENDOR}" "PresetsVendor"
  !insertmacro RemoveRecordedFolder "${PRESETS_ROOT}" "PresetsRoot"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKLM "Software\${VENDOR}"
SectionEnd
