# cmake --install: the programs, the three shared libraries, the fonts they
# load at run time, the udev rule template and the manual, in the GNU
# directory layout. Installed programs and libraries find each other
# through an RPATH of $ORIGIN/../<libdir> (set before the targets are made);
# the wizard finds its libraries and romwright.bin in its own folder or the
# installation's library and data folders. No loader is installed: the
# calculator's own loader is a file the person puts into share/romwright/,
# and the one the build generates is for the simulated calculator only.
set(romwright_data_dir ${CMAKE_INSTALL_DATADIR}/romwright)
foreach(program Romwright calcsim casline)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
foreach(library platform Backup kestrel)
  if(TARGET ${library})
    install(TARGETS ${library} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
endforeach()
# Backup opens its fonts from its own folder.
foreach(font TLBasicFont TLBoldFont)
  install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${font} DESTINATION ${CMAKE_INSTALL_LIBDIR} OPTIONAL)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/tools/udev/70-tesselon-calculator.rules DESTINATION ${romwright_data_dir})
install(FILES ${PROJECT_SOURCE_DIR}/wizard/Romwright.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
