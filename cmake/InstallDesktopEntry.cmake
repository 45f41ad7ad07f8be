# Run by the install (install(SCRIPT)): writes the desktop entry with the
# installed program's full path in its Exec key, so that the desktop's menu
# starts the program whether or not the prefix's bin folder is on PATH. The
# prefix is the one of this install (cmake --install --prefix P sets
# CMAKE_INSTALL_PREFIX then, not at configure time); DESTDIR, when set,
# stages the install under another root without changing that path.
get_filename_component(_qmb_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(_qmb_exec "${_qmb_prefix}/bin/qmbtool")
set(_qmb_controls)
foreach(_qmb_code RANGE 1 31)
  string(ASCII ${_qmb_code} _qmb_char)
  string(APPEND _qmb_controls "${_qmb_char}")
endforeach()
string(ASCII 127 _qmb_char)
if(_qmb_exec MATCHES "[${_qmb_controls}${_qmb_char}]")
  message(FATAL_ERROR "The install prefix ${_qmb_prefix} holds a control character, "
                      "which a desktop entry cannot name: install into another prefix.")
endif()
# A path with a character the Exec key reserves is quoted whole, with ", `,
# $ and \ escaped inside the quotes; then, as in every string value, each \
# is written twice, and a % (a field code's start) twice.
if(_qmb_exec MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\" _qmb_exec "${_qmb_exec}")
  string(REPLACE "\"" "\\\"" _qmb_exec "${_qmb_exec}")
  string(REPLACE "`" "\\`" _qmb_exec "${_qmb_exec}")
  string(REPLACE "$" "\\$" _qmb_exec "${_qmb_exec}")
  set(_qmb_exec "\"${_qmb_exec}\"")
endif()
string(REPLACE "\\" "\\\\" _qmb_exec "${_qmb_exec}")
string(REPLACE "%" "%%" _qmb_exec "${_qmb_exec}")

set(QMB_DESKTOP_EXEC "${_qmb_exec}")
set(_qmb_entry "$ENV{DESTDIR}${_qmb_prefix}/share/applications/qmbtool.desktop")
message(STATUS "Installing: ${_qmb_entry}")
file(READ "${CMAKE_CURRENT_LIST_DIR}/../resources/qmbtool.desktop.in" _qmb_template)
file(CONFIGURE OUTPUT "${_qmb_entry}" CONTENT "${_qmb_template}" @ONLY)
# Listed with the files the install rules copied (install_manifest.txt).
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_qmb_entry}")
