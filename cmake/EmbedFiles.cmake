# Writes a C++ source that holds the bytes of the given files, so the
# program's artwork travels inside the executable.
#   cmake -DOUTPUT=file.cpp -DFILES="a.jpg|b.jpg" -P EmbedFiles.cmake
string(REPLACE "|" ";" FILES "${FILES}")
set(body "")
set(table "")
set(index 0)
foreach(path IN LISTS FILES)
  get_filename_component(name "${path}" NAME_WE)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "static const unsigned char file${index}[] = {${bytes}};\n")
  string(APPEND table "    {\"${name}\", file${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from resources/art; do not edit.\n#include \"platform/EmbeddedFiles.h\"\n\nnamespace tp {\nnamespace {\n${body}}  // namespace\n\nconst EmbeddedFile kEmbeddedArtwork[] = {\n${table}    {nullptr, nullptr, 0},\n};\n\n}  // namespace tp\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
