# The QML modules of the interface: `Qelt.Elements` (elements/), one `Qelt.<Feature>` per
# group of screens (screens/<feature>/) and the root `Qelt` (app/). Each is a static library
# of its own with its QML files at their folder's paths; the application library
# (app/CMakeLists.txt) takes them in whole.
#
#   qelt_add_ui_module(<target> URI <uri> [SCREENS]
#                      [QML_FILES <file>...] [SINGLETONS <type>...] [SOURCES <file>...]
#                      [LIBRARIES <target>...])
#
# A module may use the layers below it (LIBRARIES), and a group of screens Qelt.Elements,
# never another group of screens nor the app: its QML imports, resource addresses and C++
# includes are checked here at configure time and again at each build, and its link
# libraries by qelt_check_screen_links(). SCREENS marks a group of screens, whose QML types
# open by name through Navigation (the table that app/ writes from them).

find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Qml Quick QuickControls2 Concurrent)

# Where the modules' qmldir and qmltypes files go, for the tools and the tests.
set(QT_QML_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/qml")
set(QELT_BOUNDS_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/check_module_bounds.cmake")

function(qelt_add_ui_module target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SCREENS" "URI" "QML_FILES;SINGLETONS;SOURCES;LIBRARIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qelt_add_ui_module(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()

  foreach(file IN LISTS arg_QML_FILES)
    get_filename_component(type "${file}" NAME_WE)
    if(type IN_LIST arg_SINGLETONS)
      set_source_files_properties("${file}" PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
    endif()
  endforeach()

  qt_add_library(${target} STATIC)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  # The generated type registrations include each QML type's header by its bare name.
  set(header_dirs "")
  foreach(file IN LISTS arg_SOURCES)
    if(file MATCHES "\\.h$")
      get_filename_component(dir "${CMAKE_CURRENT_SOURCE_DIR}/${file}" DIRECTORY)
      list(APPEND header_dirs "${dir}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES header_dirs)
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}" PRIVATE ${header_dirs})
  target_link_libraries(${target} PUBLIC ${arg_LIBRARIES})

  # The types of a module derive from those of Qelt.Elements (the view models' bases), so
  # the tools load it with the module.
  set(dependencies QtQuick)
  if(NOT arg_URI STREQUAL "Qelt.Elements")
    list(APPEND dependencies Qelt.Elements)
  endif()
  qt_add_qml_module(${target}
    URI ${arg_URI} VERSION 1.0 RESOURCE_PREFIX /qt/qml NO_PLUGIN DEPENDENCIES ${dependencies}
    QML_FILES ${arg_QML_FILES}
    SOURCES ${arg_SOURCES})
  # Byte code only: the C++ that Qt 6.4's qmlcachegen also writes for functions and bindings
  # differs from one build to the next, so a build with it cannot be reproduced, and it did
  # not start the window faster (tests/bench/startup).
  set_target_properties(${target} PROPERTIES QT_QMLCACHEGEN_ARGUMENTS "--only-bytecode")

  set_property(GLOBAL APPEND PROPERTY QELT_UI_MODULES ${target})
  if(arg_SCREENS)
    set_property(GLOBAL APPEND PROPERTY QELT_SCREEN_MODULES ${target})
    # The QML types of the group, by name, with their address in the resources.
    string(REPLACE "." "/" uri_path "${arg_URI}")
    foreach(file IN LISTS arg_QML_FILES)
      get_filename_component(type "${file}" NAME_WE)
      set_property(GLOBAL APPEND PROPERTY QELT_SCREEN_TYPES "${type}=qrc:/qt/qml/${uri_path}/${file}")
    endforeach()
  endif()

  # Checked once here, and again at each build of the module when one of its files changed.
  set(files "")
  foreach(file IN LISTS arg_QML_FILES arg_SOURCES)
    list(APPEND files "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  endforeach()
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE ";" "|" file_arg "${files}")
  set(check_command "${CMAKE_COMMAND}" -DURI=${arg_URI} -DFOLDER=${folder} "-DFILES=${file_arg}"
                    -P "${QELT_BOUNDS_SCRIPT}")
  execute_process(COMMAND ${check_command} RESULT_VARIABLE bounds_result
                  OUTPUT_VARIABLE bounds_output ERROR_VARIABLE bounds_output)
  if(NOT bounds_result EQUAL 0)
    message(FATAL_ERROR "${bounds_output}")
  endif()
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_bounds.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${check_command}
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ${files} "${QELT_BOUNDS_SCRIPT}"
    COMMENT "Checking that ${arg_URI} reaches no group of screens but its own"
    VERBATIM)
  add_custom_target(${target}_bounds DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_bounds)
endfunction()

# After every module is declared: no module but the app links a group of screens.
function(qelt_check_screen_links)
  get_property(screens GLOBAL PROPERTY QELT_SCREEN_MODULES)
  get_property(modules GLOBAL PROPERTY QELT_UI_MODULES)
  foreach(target IN LISTS modules)
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(link IN_LIST screens)
        message(FATAL_ERROR "${target} links the screens of ${link}: open another group's "
                            "screens by name through Navigation.")
      endif()
    endforeach()
  endforeach()
endfunction()
