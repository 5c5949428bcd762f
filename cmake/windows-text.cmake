# Writes the texts of the Windows release archive into FOLDER, with CR LF
# line ends: each of TEXTS as its name with .txt in place of any other
# ending, and the manual page PAGE set as text by GROFF as NAME.txt,
# without the blank lines that groff puts above it. Each has the mode of
# an installed file, whatever the umask.
set(written)
foreach(text IN LISTS TEXTS)
    get_filename_component(name "${text}" NAME_WE)
    file(READ "${text}" content)
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE "${FOLDER}/${name}.txt" "${content}")
    list(APPEND written "${FOLDER}/${name}.txt")
endforeach()
execute_process(
    COMMAND "${GROFF}" -man -Tascii -P-cbou -rLL=78n "${PAGE}"
    OUTPUT_VARIABLE content
    COMMAND_ERROR_IS_FATAL ANY
)
string(REGEX REPLACE "^\n+" "" content "${content}")
string(REPLACE "\n" "\r\n" content "${content}")
file(WRITE "${FOLDER}/${NAME}.txt" "${content}")
file(CHMOD "${FOLDER}/${NAME}.txt" ${written} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
