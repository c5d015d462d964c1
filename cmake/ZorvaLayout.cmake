# Where everything goes, in the install and in the build tree alike: the
# programs in bin/, the module and the platform's shared libraries in a
# private lib/zorva/ (found through the run path), the read-only data in
# share/zorva/. The programs find the module and the data relative to their
# own folder, so an install and a build tree work by the same rule.
set(ZORVA_INSTALL_BINDIR bin)
set(ZORVA_INSTALL_LIBDIR lib/zorva)
set(ZORVA_INSTALL_DATADIR share/zorva)

set(ZORVA_BUILD_BINDIR ${PROJECT_BINARY_DIR}/${ZORVA_INSTALL_BINDIR})
set(ZORVA_BUILD_DATADIR ${PROJECT_BINARY_DIR}/${ZORVA_INSTALL_DATADIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${ZORVA_INSTALL_LIBDIR})

# From bin/ to the module and to the data.
cmake_path(RELATIVE_PATH CMAKE_LIBRARY_OUTPUT_DIRECTORY BASE_DIRECTORY ${ZORVA_BUILD_BINDIR}
           OUTPUT_VARIABLE ZORVA_LIB_FROM_PROGRAM)
cmake_path(RELATIVE_PATH ZORVA_BUILD_DATADIR BASE_DIRECTORY ${ZORVA_BUILD_BINDIR}
           OUTPUT_VARIABLE ZORVA_DATA_FROM_PROGRAM)
set(ZORVA_MODULE_FROM_PROGRAM ${ZORVA_LIB_FROM_PROGRAM}/libzorva.so)

# Installed, every library finds its neighbours in its own folder; the
# programs are given theirs in zorva_install_program().
set(CMAKE_INSTALL_RPATH "$ORIGIN")

# A program the user runs: built into the build tree's bin/, installed into
# bin/ with a run path to the private library folder.
function(zorva_install_program target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${ZORVA_BUILD_BINDIR}
    INSTALL_RPATH "$ORIGIN/${ZORVA_LIB_FROM_PROGRAM}")
  install(TARGETS ${target} RUNTIME DESTINATION ${ZORVA_INSTALL_BINDIR} COMPONENT zorva)
endfunction()
