# tandrel_register_desktop(DATADIR): after a direct install into DATADIR
# (e.g. ~/.local/share), brings the desktop's caches up to date so that the
# desktop entry is offered for PSD files at once: the MIME type's
# applications (update-desktop-database) and the type itself
# (update-mime-database), with whichever of the two tools is installed.
function(tandrel_register_desktop datadir)
  find_program(tandrel_update_desktop update-desktop-database)
  if(tandrel_update_desktop)
    execute_process(COMMAND ${tandrel_update_desktop} -q ${datadir}/applications)
  else()
    message(STATUS "update-desktop-database is not installed (desktop-file-utils): "
                   "\"Open With\" may offer Tandrel only after the next login")
  endif()
  find_program(tandrel_update_mime update-mime-database)
  if(tandrel_update_mime AND EXISTS ${datadir}/mime/packages)
    execute_process(COMMAND ${tandrel_update_mime} ${datadir}/mime)
  endif()
endfunction()
