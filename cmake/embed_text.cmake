# Writes a C++ source that defines a `const std::string_view` holding a file's bytes verbatim,
# so that a text the program carries is kept once, as a file of its own:
#
#   cmake -DINPUT=FILE -DOUTPUT=SOURCE -DHEADER=DECLARING_HEADER -DNAME=QUALIFIED_NAME \
#         -P cmake/embed_text.cmake
#
# The bytes become character literals rather than one string literal: any byte, line end or
# delimiter-like sequence in the file then comes through unchanged.
foreach(parameter INPUT OUTPUT HEADER NAME)
  if(NOT DEFINED ${parameter})
    message(FATAL_ERROR "embed_text.cmake needs -D${parameter}=...")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
# Sixteen bytes a line, each as '\xHH'.
string(REPEAT "[0-9a-f]" 32 line)
string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")

get_filename_component(input_name "${INPUT}" NAME)
get_filename_component(script_name "${CMAKE_CURRENT_LIST_FILE}" NAME)
# The trailing '\0' keeps the array non-empty for an empty file; the view leaves it out.
file(WRITE "${OUTPUT}" "\
// Generated from ${input_name} by ${script_name} at build time. Edit ${input_name} instead.
#include \"${HEADER}\"

namespace {

constexpr char bytes[] = {
${bytes}'\\0'};

}  // namespace

const std::string_view ${NAME}(bytes, sizeof bytes - 1);
")
