# The install's own record of what it put in the prefix, kept in the prefix
# itself, so that scripts/uninstall.sh takes away what the install into that
# prefix put there and nothing else, however many prefixes were installed
# into since (the build folder's install_manifest.txt names only the last).
# Included and run by the install: tessaline_install_record_begin before the
# first file is installed, tessaline_install_record_end after the last, once
# the desktop's caches are refreshed.
#
# Each line of the record names a path under the prefix:
#   file <path>    a file the install put there (the record itself among them)
#   folder <path>  a folder the install made (it was not there before)
#   cache <path>   a file the refresh of the desktop's caches made inside a
#                  folder the install made
# An install over an earlier one keeps the earlier record's lines whose paths
# are still there: the folders that install made are still the program's.
# An install into a staging folder (DESTDIR, for a package) keeps no record:
# the package manager takes the package away.

# The install runs this without the project's policies.
cmake_policy(VERSION 3.22)

set(tessaline_install_record share/tessaline/install-manifest.txt)

# tessaline_install_record_begin(<folder>...): notes which of the folders the
# install puts files in (paths under the prefix), and of those above them,
# are there before it, and reads the prefix's earlier record.
function(tessaline_install_record_begin)
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    return()
  endif()
  set(root "${CMAKE_INSTALL_PREFIX}")
  set(checked "")
  set(existed "")
  foreach(folder IN LISTS ARGN)
    while(NOT folder STREQUAL "" AND NOT folder IN_LIST checked)
      list(APPEND checked "${folder}")
      if(IS_DIRECTORY "${root}/${folder}")
        list(APPEND existed "${folder}")
      endif()
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  set(earlier "")
  if(EXISTS "${root}/${tessaline_install_record}")
    file(STRINGS "${root}/${tessaline_install_record}" earlier REGEX "^(file|folder|cache) ")
  endif()
  set(tessaline_install_checked "${checked}" PARENT_SCOPE)
  set(tessaline_install_existed "${existed}" PARENT_SCOPE)
  set(tessaline_install_earlier "${earlier}" PARENT_SCOPE)
endfunction()

# tessaline_install_record_end(<version>): writes the record, and adds it to
# the install's list of files.
function(tessaline_install_record_end version)
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    return()
  endif()
  set(root "${CMAKE_INSTALL_PREFIX}")
  string(LENGTH "${root}/" root_length)
  set(files "")
  foreach(path IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    string(FIND "${path}" "${root}/" at)
    if(at EQUAL 0)
      string(SUBSTRING "${path}" ${root_length} -1 path)
      list(APPEND files "${path}")
    endif()
  endforeach()
  list(APPEND files "${tessaline_install_record}")
  set(folders "")
  foreach(folder IN LISTS tessaline_install_checked)
    if(NOT folder IN_LIST tessaline_install_existed AND IS_DIRECTORY "${root}/${folder}")
      list(APPEND folders "${folder}")
    endif()
  endforeach()
  # Whatever is inside a folder the install made is the install's: besides
  # its own files, what the refresh of the caches wrote there.
  set(caches "")
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE inside LIST_DIRECTORIES true RELATIVE "${root}" "${root}/${folder}/*")
    foreach(path IN LISTS inside)
      if(IS_DIRECTORY "${root}/${path}" AND NOT IS_SYMLINK "${root}/${path}")
        list(APPEND folders "${path}")
      elseif(NOT path IN_LIST files)
        list(APPEND caches "${path}")
      endif()
    endforeach()
  endforeach()
  set(lines "")
  foreach(path IN LISTS files)
    list(APPEND lines "file ${path}")
  endforeach()
  foreach(path IN LISTS folders)
    list(APPEND lines "folder ${path}")
  endforeach()
  foreach(path IN LISTS caches)
    list(APPEND lines "cache ${path}")
  endforeach()
  foreach(line IN LISTS tessaline_install_earlier)
    string(REGEX REPLACE "^[a-z]+ " "" path "${line}")
    if(EXISTS "${root}/${path}" OR IS_SYMLINK "${root}/${path}")
      list(APPEND lines "${line}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES lines)
  list(SORT lines)
  list(JOIN lines "\n" body)
  file(WRITE "${root}/${tessaline_install_record}"
    "# What the install of Tessaline ${version} into ${CMAKE_INSTALL_PREFIX} put there, read by its uninstall script.\n"
    "${body}\n")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${root}/${tessaline_install_record}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()
