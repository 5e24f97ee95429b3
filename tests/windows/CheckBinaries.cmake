# The module exports exactly its entry points, and no binary needs a MinGW runtime DLL beside it.
# cmake -DOBJDUMP=... -DMODULES="bundle binary|single file" -DPROGRAMS="a.exe|b.exe" -P CheckBinaries.cmake
cmake_minimum_required(VERSION 3.25)

# The VST 2 entry point VSTPluginMain joins this list with module/vst2.
set(expected_exports ExitDll GetPluginFactory InitDll)
set(runtime_dlls libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)

string(REPLACE "|" ";" modules "${MODULES}")
string(REPLACE "|" ";" programs "${PROGRAMS}")
set(failures "")
foreach(binary ${modules} ${programs})
  execute_process(COMMAND ${OBJDUMP} -p ${binary} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(APPEND failures "${binary}: objdump failed\n")
    continue()
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  foreach(import ${imports})
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(TOLOWER "${dll}" dll)
    if(dll IN_LIST runtime_dlls)
      string(APPEND failures "${binary}: imports ${dll}\n")
    endif()
  endforeach()
  if(binary IN_LIST modules)
    # The names follow the [Ordinal/Name Pointer] Table heading, one "[ n] name" a line.
    string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" table "${dump}")
    string(REGEX MATCHALL "[[] *[0-9]+[]] [A-Za-z_0-9]+" names "${table}")
    list(TRANSFORM names REPLACE "^[[] *[0-9]+[]] " "")
    list(SORT names)
    if(NOT names STREQUAL expected_exports)
      string(APPEND failures "${binary}: exports '${names}', expected '${expected_exports}'\n")
    endif()
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH modules module_count)
list(LENGTH programs program_count)
message(STATUS "${module_count} modules export ${expected_exports}; "
               "${module_count} modules and ${program_count} programs import no MinGW runtime")
