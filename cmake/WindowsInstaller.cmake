# SPDX-License-Identifier: MIT
# The Windows installer, quillmark-VERSION.msi in the build folder, made with
# wixl from the program, its text printer, the DLLs and plugins they need, the
# translations and the data files (scripts/windows/make-msi.sh).
get_filename_component(QUILLMARK_QT_PREFIX "${Qt6_DIR}/../../.." ABSOLUTE)
set(QUILLMARK_MSI ${CMAKE_BINARY_DIR}/quillmark-${PROJECT_VERSION}.msi)
add_custom_command(OUTPUT ${QUILLMARK_MSI}
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/windows/make-msi.sh ${CMAKE_BINARY_DIR} ${QUILLMARK_QT_PREFIX}
          ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION}
  DEPENDS quillmark quillmark-print ${QUILLMARK_QM} ${CMAKE_SOURCE_DIR}/scripts/windows/make-msi.sh
  VERBATIM)
add_custom_target(msi ALL DEPENDS ${QUILLMARK_MSI})
