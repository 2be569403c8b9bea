# Proves that the engine's internal headers (engine/<folder>/internal/*.h) cannot be reached from
# the game. With the game's own include path and definitions, a file that includes one, spelled as
# its path, as the path it had before it moved inside, or by its bare name, must fail to compile,
# and for that reason (no such file, or the header's own "is internal to" error); while a file
# that includes every public header of those folders compiles, so the flags are the game's.
#   cmake -DCXX=<compiler> -DSOURCE_DIR=<repo> -DWORK_DIR=<dir> -DFLAGS_FILE=<file> -P EngineInternals.cmake
file(STRINGS ${FLAGS_FILE} flags)
list(REMOVE_DUPLICATES flags)
file(GLOB internals RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/engine/*/internal/*.h)
if(NOT internals)
  message(FATAL_ERROR "no internal headers under ${SOURCE_DIR}/engine/*/internal")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(compile probe text result output)
  file(WRITE ${WORK_DIR}/${probe}.cpp "${text}")
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -Wfatal-errors ${flags} ${WORK_DIR}/${probe}.cpp
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

set(failures "")
set(folders "")
set(n 0)
foreach(header ${internals})
  get_filename_component(name ${header} NAME)
  string(REGEX REPLACE "/internal/[^/]+$" "" folder ${header})
  list(APPEND folders ${folder})
  foreach(spelling ${header} ${folder}/${name} ${name})
    math(EXPR n "${n} + 1")
    compile(reach${n} "// A game file reaching into an engine library.\n#include \"${spelling}\"\n" code out)
    if(code EQUAL 0)
      string(APPEND failures "  #include \"${spelling}\" compiles in the game\n")
    elseif(NOT out MATCHES "No such file or directory|is internal to")
      string(APPEND failures "  #include \"${spelling}\" fails for another reason:\n${out}\n")
    endif()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES folders)
set(text "// A game file using the public headers of the folders that have internal ones.\n")
foreach(folder ${folders})
  file(GLOB public RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h)
  foreach(h ${public})
    string(APPEND text "#include \"${h}\"\n")
  endforeach()
endforeach()
compile(public "${text}" code out)
if(NOT code EQUAL 0)
  string(APPEND failures "  the public headers do not compile with the game's flags:\n${out}\n")
endif()

if(failures)
  message(FATAL_ERROR "Engine internals and the game:\n${failures}")
endif()
list(LENGTH internals count)
message(STATUS "${count} internal headers, ${n} spellings, none reachable from the game")
