# SPDX-License-Identifier: MIT
# The Windows build, cross-compiled on Linux with mingw-w64 against Qt built
# for Windows (scripts/windows/build.sh sets it up). The program's own code is
# the same as on Linux: only the platform's files differ. Those that talk to
# POSIX or CUPS give way to their counterparts in platform/windows/ (the
# registry, the Windows spooler, CreateProcess, the Windows file calls), the
# text printer prints through the Windows printing calls, the tests run under
# Wine, and wixl makes an MSI installer.

# The platform files that are Linux only, and those that take their place.
set(QUILLMARK_LINUX_ONLY_SOURCES
  platform/BoundedCall.cpp
  platform/CupsPrinters.cpp
  platform/CupsPrinters.h
  platform/CupsPrintJobs.cpp
  platform/CupsPrintJobs.h
  platform/DBusDesktopSession.cpp
  platform/DBusDesktopSession.h
  platform/FileRunJournal.cpp
  platform/FileRunJournal.h
  platform/LinuxFileSystem.cpp
  platform/LinuxFileSystem.h
  platform/LinuxPlatform.cpp
  platform/LinuxPlatform.h
  platform/LpOptionsKeeper.cpp
  platform/LpOptionsKeeper.h
  platform/PageMemory.cpp
  platform/PosixProcesses.cpp
  platform/PosixProcesses.h
  platform/PrivateFolder.cpp
  platform/QtSettingsStore.cpp
  platform/QtSettingsStore.h
  platform/Signals.cpp
  platform/Terminal.cpp)
set(QUILLMARK_WINDOWS_SOURCES
  platform/windows/BoundedCall.cpp
  platform/windows/DefaultPrinterKeeper.cpp
  platform/windows/DefaultPrinterKeeper.h
  platform/windows/PageMemory.cpp
  platform/windows/PrivateFolder.cpp
  platform/windows/RegistrySettingsStore.cpp
  platform/windows/RegistrySettingsStore.h
  platform/windows/Signals.cpp
  platform/windows/SpoolerPrinters.cpp
  platform/windows/SpoolerPrinters.h
  platform/windows/Terminal.cpp
  platform/windows/WindowsFailure.cpp
  platform/windows/WindowsFailure.h
  platform/windows/WindowsFileSystem.cpp
  platform/windows/WindowsFileSystem.h
  platform/windows/WindowsPlatform.cpp
  platform/windows/WindowsPlatform.h
  platform/windows/WindowsProcesses.cpp
  platform/windows/WindowsProcesses.h
  shared/windows/WideText.cpp
  shared/windows/WideText.h)

# The system libraries the Windows platform files call (the spooler's
# winspool, the registry's advapi32, shell32 for the known folders; the
# console's calls are kernel32's, always linked).
set(QUILLMARK_SYSTEM_LIBRARIES winspool advapi32 shell32)

# The programs the build makes run under Wine, in the build's own Wine prefix
# with the Qt and mingw runtime DLLs on the path (tests/windows/).
set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_SOURCE_DIR}/scripts/windows/wine.sh)

# The stack protection and checked string calls of the common flags come from
# GCC's libssp, linked in statically so that no DLL more has to ship.
set(CMAKE_CXX_STANDARD_LIBRARIES "${CMAKE_CXX_STANDARD_LIBRARIES} -l:libssp.a")

# Called by the top-level file once the core library and the program are
# defined: everything else of the Windows build.
macro(quillmark_windows_build)
  get_target_property(_quillmark_sources quillmark_core SOURCES)
  list(REMOVE_ITEM _quillmark_sources ${QUILLMARK_LINUX_ONLY_SOURCES})
  set_property(TARGET quillmark_core PROPERTY SOURCES ${_quillmark_sources} ${QUILLMARK_WINDOWS_SOURCES})
  # Wide-character Windows calls throughout, the newest API of Windows 10.
  target_compile_definitions(quillmark_core PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    _WIN32_WINNT=0x0A00)

  # The running program's services (platform/NativePlatform.h).
  target_compile_definitions(quillmark_core PUBLIC
    QUILLMARK_NATIVE_PLATFORM_HEADER="platform/windows/WindowsPlatform.h"
    QUILLMARK_NATIVE_PLATFORM=WindowsPlatform QUILLMARK_NATIVE_FILE_SYSTEM=WindowsFileSystem)
  # A window program (no console).
  set_target_properties(quillmark PROPERTIES WIN32_EXECUTABLE ON)

  # The text printer beside the program.
  add_subdirectory(textprinter/windows)

  # Qt's own texts (the file dialog, Yes and No, the command line's help) in
  # the program's languages, beside its own translations, where the program
  # looks first: from the Qt for Windows when it carries them, else from
  # Debian's qt6-translations-l10n (the same Qt version; a .qm file is the
  # same on every system).
  get_filename_component(_quillmark_qt "${Qt6_DIR}/../../.." ABSOLUTE)
  set(_quillmark_qt_qm)
  find_path(QUILLMARK_QT_TRANSLATIONS qtbase_de.qm PATHS ${_quillmark_qt}/translations /usr/share/qt6/translations
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  foreach(language IN LISTS QUILLMARK_LANGUAGES)
    set(qm ${CMAKE_BINARY_DIR}/translations/qtbase_${language}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/translations
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUILLMARK_QT_TRANSLATIONS}/qtbase_${language}.qm ${qm}
      DEPENDS ${QUILLMARK_QT_TRANSLATIONS}/qtbase_${language}.qm VERBATIM)
    list(APPEND _quillmark_qt_qm ${qm})
  endforeach()
  add_custom_target(quillmark_qt_translations ALL DEPENDS ${_quillmark_qt_qm})
  list(APPEND QUILLMARK_QM ${_quillmark_qt_qm})
  add_dependencies(quillmark quillmark_qt_translations)

  include(cmake/WindowsInstaller.cmake)

  include(CTest)
  if(BUILD_TESTING)
    add_subdirectory(tests/windows)
  endif()
endmacro()
