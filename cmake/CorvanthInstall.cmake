# Where `cmake --install` puts the suite. The programs look for their
# language and style files beside their own executable, so each installed
# program lives with them in one program folder (a burning program there as
# its launcher and the program itself, see corvanth_add_launcher); bin/ holds
# links to the programs, share/applications their desktop entries and share/icons/hicolor
# their icons, so desktops list them and the taskbar progress reaches them.
include(GNUInstallDirs)
set(CORVANTH_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/corvanth)

# corvanth_install_program(<target> NAME <shown name> GENERIC <kind of
# program> COMMENT <one line> [OPENS <MIME type>...]): the program, its bin/
# link, its desktop entry "<target>.desktop" (the name the program gives
# itself through ProgramIdentity::apply) and its icon in every size made. A
# program that takes a file as its first parameter names the types it opens,
# so file managers offer it in "Open with"; the entry passes one file (%f),
# as the programs read a second parameter as the drive letter: a file
# manager given several files starts the program once for each.
function(corvanth_install_program target)
  cmake_parse_arguments(P "" "NAME;GENERIC;COMMENT" "OPENS" ${ARGN})
  set(files "")
  set(mime "")
  if(P_OPENS)
    set(files " %f")
    list(JOIN P_OPENS ";" types)
    set(mime "MimeType=${types};\n")
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CORVANTH_INSTALL_PROGRAM_DIR})
  add_dependencies(programs ${target})

  file(RELATIVE_PATH link_target /root/${CMAKE_INSTALL_BINDIR} /root/${CORVANTH_INSTALL_PROGRAM_DIR}/${target})
  set(template ${CMAKE_SOURCE_DIR}/common/programicon/program.desktop.in)
  # Written at install time: the entry names the program by the prefix it is
  # installed to, which `cmake --install --prefix` may choose only then.
  install(CODE "
    set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    file(MAKE_DIRECTORY \"\${root}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"${link_target}\" \"\${root}/${CMAKE_INSTALL_BINDIR}/${target}\" SYMBOLIC)
    set(CORVANTH_DESKTOP_NAME \"${P_NAME}\")
    set(CORVANTH_DESKTOP_GENERIC \"${P_GENERIC}\")
    set(CORVANTH_DESKTOP_COMMENT \"${P_COMMENT}\")
    set(CORVANTH_DESKTOP_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}\")
    set(CORVANTH_DESKTOP_ICON \"${target}\")
    set(CORVANTH_DESKTOP_FILES \"${files}\")
    set(CORVANTH_DESKTOP_MIME \"${mime}\")
    set(entry \"\${root}/${CMAKE_INSTALL_DATADIR}/applications/${target}.desktop\")
    message(STATUS \"Installing: \${entry}\")
    configure_file(\"${template}\" \"\${entry}\" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES
         \"\${root}/${CMAKE_INSTALL_BINDIR}/${target}\" \"\${entry}\")
  ")

  set(icons ${CMAKE_SOURCE_DIR}/common/programicon/icons)
  foreach(size 16 32 48 256)
    install(FILES ${icons}/${size}x${size}/${target}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${icons}/${target}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endfunction()

# corvanth_add_launcher(<target>): the program's executable under its own
# name becomes platform/stoplauncher.c, which blocks the stop signals and
# starts the program, now "<target>.real" in the same folder (where its
# language, style and help files are), so that a stop that comes while the
# loader maps the program's libraries waits for the program's own stop
# handling instead of killing it. Building or installing the target gives
# both; the launcher loads nothing, as it is linked statically.
function(corvanth_add_launcher target)
  set(program ${target}.real)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${program})
  set(launcher ${target}_launcher)
  add_executable(${launcher} ${CMAKE_SOURCE_DIR}/platform/stoplauncher.c)
  set_target_properties(${launcher} PROPERTIES OUTPUT_NAME ${target} AUTOMOC OFF AUTORCC OFF)
  target_compile_definitions(${launcher} PRIVATE CORVANTH_PROGRAM_FILE="${program}")
  target_compile_options(${launcher} PRIVATE ${CORVANTH_WARNINGS})
  target_link_options(${launcher} PRIVATE -static)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    # Its own entry point and system calls: nothing of a C library runs
    # before the stop signals are blocked.
    target_compile_options(${launcher} PRIVATE -ffreestanding -fno-builtin -fno-stack-protector
      $<$<C_COMPILER_ID:GNU>:-fno-tree-loop-distribute-patterns>)
    target_link_options(${launcher} PRIVATE -nostdlib -nostartfiles)
  endif()
  add_dependencies(${target} ${launcher})
  add_dependencies(programs ${launcher})
  install(TARGETS ${launcher} RUNTIME DESTINATION ${CORVANTH_INSTALL_PROGRAM_DIR})
endfunction()
