# Fails the build, naming file and line, where a source file under src/ breaks the layering:
#   - a file outside the known folders (it would be built into no library);
#   - an include of a higher layer's folder, or of a ui/ folder from outside ui/;
#   - a Qt Widgets header outside a ui/ folder;
#   - a Qt Gui header in a core folder (outside pictures/, clipboard/ and ui/ folders);
#   - in cli/, the program without a window, a header of pictures/, clipboard/ or a ui/ folder, or a ui/ folder.
# Qt Core's include path holds the root of every Qt module, so without this a widget include in a core file would
# compile.
#
#   cmake -DSOURCE_DIR=<src> -DWIDGETS_DIR=<qt6/QtWidgets> -DGUI_DIR=<qt6/QtGui> -P CheckLayers.cmake

cmake_minimum_required(VERSION 3.25)

# Lowest first: a folder may include its own and lower folders only.
set(layers platform store fileops open phonebook pictures clipboard shell cli)
# Folders whose code may use Qt Gui without widgets.
set(media_folders pictures clipboard)
# Folders of a program that links the core alone: no windows, no Qt Gui.
set(core_only_folders cli)

# Every header a Qt module offers, by the names an include may use (QWidget, qwidget.h).
function(module_headers dir out)
    if(NOT IS_DIRECTORY "${dir}")
        message(FATAL_ERROR "No Qt header folder at \"${dir}\".")
    endif()
    file(GLOB names LIST_DIRECTORIES false RELATIVE ${dir} ${dir}/*)
    set(${out} ${names} PARENT_SCOPE)
endfunction()
module_headers(${WIDGETS_DIR} widget_headers)
module_headers(${GUI_DIR} gui_headers)
# A few compatibility headers sit in both modules; they belong to Gui.
list(REMOVE_ITEM widget_headers ${gui_headers})

set(faults "")

# Records `why` for the `include` line of `file` (relative to src/), with its line number.
function(fault file text include why)
    string(FIND "${text}" "${include}" at)
    string(SUBSTRING "${text}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks line)
    math(EXPR line "${line} + 1")
    string(STRIP "${include}" include)
    list(APPEND faults "src/${file}:${line}: ${include}: ${why}")
    set(faults "${faults}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(file ${sources})
    # <folder>/<name> or <folder>/ui/<name>
    if(NOT file MATCHES "^([a-z]+)/(ui/)?[^/]+$" OR NOT CMAKE_MATCH_1 IN_LIST layers)
        list(APPEND faults "src/${file}: not in a layer's folder or its ui/ folder, so no library builds it")
        continue()
    endif()
    set(folder ${CMAKE_MATCH_1})
    set(in_ui FALSE)
    if(CMAKE_MATCH_2)
        set(in_ui TRUE)
    endif()
    set(core_only FALSE)
    if(folder IN_LIST core_only_folders)
        set(core_only TRUE)
        if(in_ui)
            list(APPEND faults "src/${file}: ${folder}/ is a program without windows, so it has no ui/ folder")
            continue()
        endif()
    endif()
    list(FIND layers ${folder} rank)
    file(READ ${SOURCE_DIR}/${file} text)
    string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*include[ \t]*[<\"][^>\"\n]+[>\"]" includes "${text}")
    foreach(include ${includes})
        string(REGEX REPLACE "^\n" "" include "${include}")
        string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" target "${include}")
        set(target ${CMAKE_MATCH_1})
        if(include MATCHES "\"")
            # Quoted: a file of the same folder, or one named by its path from src/.
            if(target MATCHES "\\.\\.")
                fault(${file} "${text}" "${include}" "name it by its path from src/, not with \"..\"")
            elseif(target MATCHES "^([a-z]+)/(ui/)?[^/]+$" AND CMAKE_MATCH_1 IN_LIST layers)
                set(used_ui ${CMAKE_MATCH_2})
                list(FIND layers ${CMAKE_MATCH_1} used_rank)
                if(used_rank GREATER rank)
                    fault(${file} "${text}" "${include}" "${folder}/ may not include the higher layer ${CMAKE_MATCH_1}/")
                elseif(core_only AND (used_ui OR CMAKE_MATCH_1 IN_LIST media_folders))
                    fault(${file} "${text}" "${include}" "${folder}/ links the core alone")
                elseif(used_ui AND NOT in_ui)
                    fault(${file} "${text}" "${include}" "a window header outside a ui/ folder")
                endif()
            elseif(target MATCHES "/")
                fault(${file} "${text}" "${include}" "not a header of a layer's folder")
            endif()
            continue()
        endif()
        # Angle brackets: Qt's headers by module, named with their module's folder or without.
        if(target MATCHES "^QtWidgets(/|$)" OR target IN_LIST widget_headers)
            if(NOT in_ui)
                fault(${file} "${text}" "${include}" "a Qt Widgets header outside a ui/ folder")
            endif()
        elseif(target MATCHES "^QtGui(/|$)" OR target IN_LIST gui_headers)
            if(core_only OR (NOT in_ui AND NOT folder IN_LIST media_folders))
                fault(${file} "${text}" "${include}" "a Qt Gui header in a core folder")
            endif()
        endif()
    endforeach()
endforeach()

if(faults)
    foreach(line ${faults})
        message(NOTICE "${line}")
    endforeach()
    list(LENGTH faults count)
    message(FATAL_ERROR "${count} layering fault(s) in src/; see README, \"How the code is laid out\".")
endif()
