# SPDX-License-Identifier: GPL-3.0-or-later
# The window's translations. lupdate writes the template of every text the window shows
# (the engine's messages included) into build/translations/quillet.ts; lrelease makes a
# .qm of each translation in data/translations/quillet_LANG.ts, installed where the
# program looks for them.
find_program(QUILLET_LUPDATE lupdate HINTS /usr/lib/qt6/bin)
find_program(QUILLET_LRELEASE lrelease HINTS /usr/lib/qt6/bin)
if(NOT QUILLET_LUPDATE OR NOT QUILLET_LRELEASE)
    message(FATAL_ERROR "lupdate and lrelease (Debian package qt6-l10n-tools) make the "
                        "window's translations; install them or build with -DQUILLET_BUILD_GUI=OFF")
endif()

set(QUILLET_TRANSLATIONS_DIR ${CMAKE_INSTALL_DATADIR}/quillet/translations)
set(QUILLET_TRANSLATION_BUILD_DIR ${CMAKE_BINARY_DIR}/translations)
file(MAKE_DIRECTORY ${QUILLET_TRANSLATION_BUILD_DIR})

# The headers are found from src/, so that a class's context is named with its
# namespace, as Qt names it at run time. The engine marks its messages with
# QUILLET_MESSAGE (it has no Qt); the window translates them under the context "Message".
set(QUILLET_LUPDATE_OPTIONS -silent -no-obsolete -locations relative -I ${PROJECT_SOURCE_DIR}/src
    -tr-function-alias QT_TRANSLATE_NOOP+=QUILLET_MESSAGE)

# Compiles TS into QM at build; the .qm depends on the .ts only.
function(quillet_release_translation ts qm)
    add_custom_command(OUTPUT ${qm}
        COMMAND ${QUILLET_LRELEASE} -silent ${ts} -qm ${qm}
        DEPENDS ${ts}
        COMMENT "Compiling the translation ${qm}")
endfunction()

file(GLOB_RECURSE QUILLET_TRANSLATED_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/app/*.cpp ${PROJECT_SOURCE_DIR}/src/app/*.h
    ${PROJECT_SOURCE_DIR}/src/platform/qt/*.cpp ${PROJECT_SOURCE_DIR}/src/platform/qt/*.h)
list(FILTER QUILLET_TRANSLATED_SOURCES EXCLUDE REGEX "/tests/")
list(APPEND QUILLET_TRANSLATED_SOURCES ${PROJECT_SOURCE_DIR}/src/platform/message.cpp)
set(template ${QUILLET_TRANSLATION_BUILD_DIR}/quillet.ts)
add_custom_command(OUTPUT ${template}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${template}
    COMMAND ${QUILLET_LUPDATE} ${QUILLET_LUPDATE_OPTIONS} -source-language en
            ${QUILLET_TRANSLATED_SOURCES} -ts ${template}
    DEPENDS ${QUILLET_TRANSLATED_SOURCES}
    COMMENT "Writing the translation template translations/quillet.ts")

file(GLOB QUILLET_TRANSLATION_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/translations/quillet_*.ts)
set(qms "")
foreach(ts ${QUILLET_TRANSLATION_FILES})
    get_filename_component(name ${ts} NAME_WE)
    set(qm ${QUILLET_TRANSLATION_BUILD_DIR}/${name}.qm)
    quillet_release_translation(${ts} ${qm})
    list(APPEND qms ${qm})
endforeach()
add_custom_target(quillet_translation_template ALL DEPENDS ${template})
add_custom_target(quillet_translations DEPENDS ${qms})
add_dependencies(quillet quillet_translations)
if(qms)
    install(FILES ${qms} DESTINATION ${QUILLET_TRANSLATIONS_DIR})
endif()

# Brings each translation up to date with the sources (new texts added, vanished ones
# dropped): cmake --build build --target quillet_update_translations
if(QUILLET_TRANSLATION_FILES)
    add_custom_target(quillet_update_translations
        COMMAND ${QUILLET_LUPDATE} ${QUILLET_LUPDATE_OPTIONS} ${QUILLET_TRANSLATED_SOURCES}
                -ts ${QUILLET_TRANSLATION_FILES}
        COMMENT "Updating data/translations from the sources")
endif()
