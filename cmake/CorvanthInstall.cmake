# Where `cmake --install` puts the suite. The programs look for their
# language and style files beside their own executable, so each installed
# program lives with them in one program folder; bin/ holds links to the
# programs, share/applications their desktop entries and share/icons/hicolor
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
