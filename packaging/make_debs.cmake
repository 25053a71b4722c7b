# Makes the .deb files of a configured and built tree (CPack), and gives the debug symbol
# packages Debian's form: CPack writes them as .ddeb, with md5sums that name the files by
# their paths in its staging folder. Each is unpacked, its md5sums given the paths in the
# package, its documentation linked to the package's, and built again with dpkg-deb (file
# times kept, the archive's SOURCE_DATE_EPOCH).
#
#   cmake -DBUILD_DIR=build/package -DOUTPUT_DIR=build/package/deb -P make_debs.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${OUTPUT_DIR}")
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" -G DEB -B "${OUTPUT_DIR}"
                        --config "${BUILD_DIR}/CPackConfig.cmake"
                WORKING_DIRECTORY "${BUILD_DIR}" OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${OUTPUT_DIR}/_CPack_Packages")

file(GLOB ddebs "${OUTPUT_DIR}/*-dbgsym_*.ddeb")
foreach(ddeb IN LISTS ddebs)
  string(REGEX REPLACE "\\.ddeb$" ".deb" deb "${ddeb}")
  set(tree "${ddeb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${ddeb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  file(READ "${tree}/DEBIAN/md5sums" sums)
  string(REGEX REPLACE "  [^\n]*/(usr/lib/debug/)" "  \\1" sums "${sums}")
  file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")
  # Its documentation is the package's own, as debhelper links it.
  file(STRINGS "${tree}/DEBIAN/control" name REGEX "^Package: ")
  string(REGEX REPLACE "^Package: (.*)-dbgsym$" "\\1" package "${name}")
  file(MAKE_DIRECTORY "${tree}/usr/share/doc")
  file(CREATE_LINK "${package}" "${tree}/usr/share/doc/${package}-dbgsym" SYMBOLIC)
  # A fixed number of xz threads: the bytes must not depend on the machine.
  execute_process(COMMAND dpkg-deb --root-owner-group --threads-max=4 -Zxz --build "${tree}" "${deb}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
  file(REMOVE "${ddeb}")
endforeach()

file(GLOB debs "${OUTPUT_DIR}/*.deb")
foreach(deb IN LISTS debs)
  message(STATUS "${deb}")
endforeach()
