# Installs the desktop component into a fresh prefix and checks that the desktop entry names the
# program and both file types, and that the file types are declared with their patterns.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --component desktop --prefix "${PREFIX}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path share/applications/tunara-pro.desktop share/mime/packages/tunara-pro.xml
             share/icons/hicolor/48x48/apps/tunara-pro.png)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(READ "${PREFIX}/share/applications/tunara-pro.desktop" entry)
foreach(expected "Exec=tunara-pro %f" "MimeType=application/x-tunara-project;application/x-tonvale-update-package;")
  string(FIND "${entry}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks: ${expected}")
  endif()
endforeach()
file(READ "${PREFIX}/share/mime/packages/tunara-pro.xml" types)
foreach(expected "pattern=\"*.seq\"" "pattern=\"*.tvup\"" "type=\"application/x-tunara-project\""
                 "type=\"application/x-tonvale-update-package\"")
  string(FIND "${types}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the file types lack: ${expected}")
  endif()
endforeach()
