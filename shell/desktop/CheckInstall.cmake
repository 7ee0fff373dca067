# Installs the desktop component into a fresh prefix and checks that the desktop entry names the
# program and the two file types it opens (and no other), and that all six file types are declared
# with their patterns, descriptions and installed icons.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --component desktop --prefix "${PREFIX}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(types "tunara-project seq Tunara Pro Project File"
          "tonvale-audio ovs Tunara Pro Audio File"
          "tonvale-library-enabler ovi Tunara Pro Library File"
          "tonvale-encoding blx Tonvale Encoding File"
          "tonvale-database txl Tonvale Database File"
          "tonvale-update-package tvup Tonvale Update Package File")
set(icons)
foreach(row ${types})
  string(REGEX MATCH "^[^ ]+" type "${row}")
  list(APPEND icons share/icons/hicolor/64x64/mimetypes/application-x-${type}.png)
endforeach()
foreach(path share/applications/tunara-pro.desktop share/mime/packages/tunara-pro.xml
             share/icons/hicolor/48x48/apps/tunara-pro.png ${icons})
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(READ "${PREFIX}/share/applications/tunara-pro.desktop" entry)
foreach(expected "Exec=tunara-pro %f" "\nMimeType=application/x-tunara-project;application/x-tonvale-update-package;\n")
  string(FIND "${entry}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks: ${expected}")
  endif()
endforeach()
file(READ "${PREFIX}/share/mime/packages/tunara-pro.xml" declared)
foreach(row ${types})
  string(REGEX MATCH "^([^ ]+) ([^ ]+) (.+)$" matched "${row}")
  set(type "application/x-${CMAKE_MATCH_1}")
  # Each type's own declaration: its comment, pattern and icon between its opening and closing tag.
  string(FIND "${declared}" "<mime-type type=\"${type}\">" from)
  if(from EQUAL -1)
    message(FATAL_ERROR "the file types lack: ${type}")
  endif()
  string(SUBSTRING "${declared}" ${from} -1 rest)
  string(FIND "${rest}" "</mime-type>" to)
  string(SUBSTRING "${rest}" 0 ${to} declaration)
  foreach(expected "<comment>${CMAKE_MATCH_3}</comment>" "pattern=\"*.${CMAKE_MATCH_2}\""
                   "<icon name=\"application-x-${CMAKE_MATCH_1}\"/>")
    string(FIND "${declaration}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${type} lacks: ${expected}")
    endif()
  endforeach()
endforeach()
