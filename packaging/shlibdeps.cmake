# CPack runs this after it has staged the package: dpkg-shlibdeps reads the game's binary and private
# libraries and names the library packages they need. (CPack's own SHLIBDEPS runs `file` on each of the
# ~800 staged files to find those three, which costs the package build most of its time.)
set(_root "${CPACK_TEMPORARY_DIRECTORY}")
file(GLOB _elf RELATIVE "${_root}" "${_root}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_TOYPHONE_GAMESDIR}/*"
     "${_root}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_TOYPHONE_LIBDIR}/*.so*")
if(NOT _elf)
  message(FATAL_ERROR "shlibdeps: no binary staged under ${_root}")
endif()
# dpkg-shlibdeps wants a debian/control beside it and a DEBIAN folder to resolve $ORIGIN against.
set(_work "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(MAKE_DIRECTORY "${_work}/debian" "${_root}/DEBIAN")
file(WRITE "${_work}/debian/control" "")
list(TRANSFORM _elf PREPEND "${_root}/")
execute_process(COMMAND dpkg-shlibdeps --ignore-missing-info -O ${_elf}
  WORKING_DIRECTORY "${_work}" OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc
  OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE "${_work}" "${_root}/DEBIAN")
if(NOT _rc EQUAL 0 OR NOT _out MATCHES "shlibs:Depends=(.+)")
  message(FATAL_ERROR "shlibdeps: dpkg-shlibdeps failed: ${_err}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${CMAKE_MATCH_1}")
