# Writes the desktop entry at install time, when the prefix is known (it may
# be given to `cmake --install --prefix`), with the executable's full path:
# the portable layout keeps it beside its files, not on the search path.
# Inputs: TEMPLATE, PREFIX, DESTDIR.
file(READ "${TEMPLATE}" entry)
set(exe "${PREFIX}/tetrapane")
# Quoted as the desktop entry format asks: ", `, $ and \ get a backslash,
# and every backslash is doubled once more for the string value.
string(REPLACE "\\" "\\\\\\\\" exe "${exe}")
string(REPLACE "\"" "\\\\\"" exe "${exe}")
string(REPLACE "`" "\\\\`" exe "${exe}")
string(REPLACE "$" "\\\\$" exe "${exe}")
string(REPLACE "@EXEC@" "\"${exe}\"" entry "${entry}")
file(WRITE "${DESTDIR}${PREFIX}/share/applications/tetrapane.desktop" "${entry}")
message(STATUS "Installing: ${DESTDIR}${PREFIX}/share/applications/tetrapane.desktop")
