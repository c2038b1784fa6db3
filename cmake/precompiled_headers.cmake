# Precompiled headers for the targets of several translation units (QOR_PCH): the standard
# library, fmt and nlohmann/json for every one, GoogleTest for the tests, Qt Widgets for what links
# it. With clang a precompiled header takes a fifth to a third off a file's compile; with gcc it saves
# nothing (loading its much larger header dump costs what parsing did), so the builds that use
# gcc leave it off. A target of one or two translation units would spend more on making one than
# it saves.
#
# Making a header takes 5 to 25 s of a core, so the targets that would make the same one (the
# same headers, kind of target, flags and definitions, their libraries' included) share it: the
# first makes it and the others use it (REUSE_FROM). A precompiled header made with other flags
# is refused by clang (position-independent code, sanitizers), and one made with other
# definitions would bring them into its users unseen, so any difference in those makes a header
# of its own.
#
# Included by the top CMakeLists.txt after every target and the unity groups are defined.

set(qor_pch_common
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdlib> <cstring> <deque>
    <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream>
    <string> <string_view> <system_error> <thread> <utility> <variant> <vector>
    <fmt/format.h> <nlohmann/json.hpp>)
set(qor_pch_tests <gtest/gtest.h>)
set(qor_pch_qt <QApplication> <QColor> <QComboBox> <QEvent> <QFont> <QGuiApplication> <QImage>
    <QKeyEvent> <QLabel> <QLineEdit> <QMouseEvent> <QPainter> <QPainterPath> <QPushButton>
    <QScreen> <QString> <QVBoxLayout> <QWidget>)
set(qor_pch_min_units 3)

# Whether TARGET links LIBRARY, directly or through our own libraries.
function(qor_pch_links target library out)
    set(found OFF)
    set(pending ${target})
    set(seen "")
    while(pending AND NOT found)
        list(POP_FRONT pending current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(type ${current} TYPE)
        set(links "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${current} LINK_LIBRARIES)
        endif()
        get_target_property(interface_links ${current} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links interface_links)
            if(link STREQUAL library)
                set(found ON)
            elseif(link MATCHES "^qor_|^velmora")
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# What a precompiled header of TARGET depends on beyond its headers, into OUT: its kind, and the
# options, definitions and position-independence it has of its own or from the libraries it
# links. A library this directory cannot see (pkg-config's are the directory's own) counts by name.
function(qor_pch_signature target out)
    get_target_property(type ${target} TYPE)
    set(signature "type=${type}")
    set(pending ${target})
    set(seen "")
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        if(NOT TARGET ${current})
            list(APPEND signature "library=${current}")
            continue()
        endif()
        set(links "")
        foreach(kind COMPILE_OPTIONS COMPILE_DEFINITIONS POSITION_INDEPENDENT_CODE LINK_LIBRARIES)
            # The target's own settings, and what each library passes on to it.
            set(property INTERFACE_${kind})
            if(current STREQUAL target)
                set(property ${kind})
            endif()
            get_target_property(value ${current} ${property})
            if(NOT value)
                continue()
            endif()
            if(kind STREQUAL "LINK_LIBRARIES")
                set(links ${value})
            else()
                list(APPEND signature "${kind}=${value}")
            endif()
        endforeach()
        foreach(link IN LISTS links)
            # $<LINK_ONLY:x> passes on no compile flags; a plain name or a namespaced one is a
            # library, a path or a linker flag is not.
            if(link MATCHES "^[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)?$")
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    list(SORT signature)
    list(REMOVE_DUPLICATES signature)
    set(${out} "${signature}" PARENT_SCOPE)
endfunction()

# How many translation units TARGET compiles: one a unity group, one a source outside them.
function(qor_pch_units target out)
    get_target_property(sources ${target} SOURCES)
    get_target_property(unity ${target} UNITY_BUILD)
    set(groups "")
    set(alone 0)
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
            continue()
        endif()
        set(group NOTFOUND)
        if(unity)
            get_source_file_property(group "${source}" TARGET_DIRECTORY ${target} UNITY_GROUP)
        endif()
        if(group)
            list(APPEND groups ${group})
        else()
            math(EXPR alone "${alone} + 1")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES groups)
    list(LENGTH groups grouped)
    math(EXPR units "${grouped} + ${alone}")
    set(${out} ${units} PARENT_SCOPE)
endfunction()

function(qor_pch_directory dir)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        qor_pch_units(${target} units)
        if(units LESS qor_pch_min_units)
            continue()
        endif()
        set(headers ${qor_pch_common})
        qor_pch_links(${target} GTest::gtest tests)
        if(tests)
            list(APPEND headers ${qor_pch_tests})
        endif()
        qor_pch_links(${target} Qt6::Widgets qt)
        if(qt)
            list(APPEND headers ${qor_pch_qt})
        endif()
        # A compiler cache reuses a precompiled header's users only when the header records no
        # time of its own making (and the cache is told to accept them, see scripts/test).
        target_compile_options(${target} PRIVATE "$<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>")
        qor_pch_signature(${target} signature)
        string(SHA1 key "${headers};${signature}")
        get_property(maker GLOBAL PROPERTY QOR_PCH_MAKER_${key})
        if(maker)
            target_precompile_headers(${target} REUSE_FROM ${maker})
            continue()
        endif()
        set_property(GLOBAL PROPERTY QOR_PCH_MAKER_${key} ${target})
        foreach(header IN LISTS headers)
            target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
        endforeach()
    endforeach()
    get_property(subdirectories DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        # Third-party code (whisper.cpp and ggml) keeps its own build: it is C as well as C++,
        # and none of our headers is its.
        if(subdirectory MATCHES "^${CMAKE_SOURCE_DIR}/third_party(/|$)")
            continue()
        endif()
        qor_pch_directory("${subdirectory}")
    endforeach()
endfunction()

qor_pch_directory("${CMAKE_SOURCE_DIR}")
