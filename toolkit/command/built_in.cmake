# Writes OUTPUT, the built-in inputs of the toolkit: SOURCE and the three
# DRAWINGS (paths apart by |) as raw string literals. Run by the build with
# cmake -P.
set(delimiter "built_in")
function(literal file out)
  file(READ "${file}" text)
  string(FIND "${text}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the literal's delimiter")
  endif()
  set(${out} "R\"${delimiter}(${text})${delimiter}\"" PARENT_SCOPE)
endfunction()
literal("${SOURCE}" source)
set(drawings "")
string(REPLACE "|" ";" DRAWINGS "${DRAWINGS}")
foreach(drawing IN LISTS DRAWINGS)
  literal("${drawing}" one)
  string(APPEND drawings "      ${one},\n")
endforeach()
file(WRITE "${OUTPUT}.new" "// Written by built_in.cmake from the checked-in source and drawings.
#include \"command/built_in.h\"

namespace portrait {

const BuiltIn& BuiltInInputs() {
  static const BuiltIn kBuiltIn{
      ${source},
      {
${drawings}      }};
  return kBuiltIn;
}

}  // namespace portrait
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
