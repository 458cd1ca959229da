# Debian's JUCE with the fixes in patches/juce/ applied.
#
# Debian installs the JUCE modules read-only in /usr/share/juce/modules and a CMake package
# (JUCEConfig.cmake) that adds every module from that directory by its absolute path. This file
# copies the modules into the build tree, applies the patches to the copy, and writes a copy of
# the package whose module paths point at the patched modules. Afterwards
# find_package(JUCE CONFIG) loads that package (JUCE_DIR points at it), so every target of the
# build compiles the patched modules. The copy is brought up to date only when the patches, this
# file or the installed JUCE change, and then only the files that differ are replaced.
#
# Sets GYRELLES_JUCE_DIR (the generated package directory) and GYRELLES_JUCE_MODULES_DIR.

set(GYRELLES_JUCE_VERSION 7.0.5)

find_path(GYRELLES_UPSTREAM_JUCE_DIR
    NAMES JUCEConfig.cmake
    PATHS ${CMAKE_SYSTEM_PREFIX_PATH}
    PATH_SUFFIXES
        "lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake/JUCE-${GYRELLES_JUCE_VERSION}"
        "lib/cmake/JUCE-${GYRELLES_JUCE_VERSION}"
    NO_DEFAULT_PATH
    NO_CMAKE_FIND_ROOT_PATH)
if(NOT GYRELLES_UPSTREAM_JUCE_DIR)
    message(FATAL_ERROR "JUCE ${GYRELLES_JUCE_VERSION}'s CMake package was not found "
                        "(Debian package juce-modules-source; scripts/install-deps.sh installs it)")
endif()

# The package names its module directory once, as JUCE_MODULES_DIR, and adds each module below it.
file(READ "${GYRELLES_UPSTREAM_JUCE_DIR}/JUCEConfig.cmake" _config)
if(NOT _config MATCHES "set\\(JUCE_MODULES_DIR \"([^\"]+)\"")
    message(FATAL_ERROR "${GYRELLES_UPSTREAM_JUCE_DIR}/JUCEConfig.cmake does not set JUCE_MODULES_DIR")
endif()
set(_upstream_modules "${CMAKE_MATCH_1}")
if(NOT EXISTS "${_upstream_modules}/juce_core/juce_core.h")
    message(FATAL_ERROR "JUCE modules not found in ${_upstream_modules}")
endif()

set(_root "${CMAKE_BINARY_DIR}/juce-patched")
set(GYRELLES_JUCE_MODULES_DIR "${_root}/modules")
set(GYRELLES_JUCE_DIR "${_root}/cmake/JUCE-${GYRELLES_JUCE_VERSION}")

# CONFIGURE_DEPENDS: a patch added later re-runs the configure step on the next build.
file(GLOB _patches CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/juce/*.patch")
list(SORT _patches)
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${_patches} "${CMAKE_CURRENT_LIST_FILE}")

# What the copy is made from: the installed package and modules, this file and every patch.
set(_stamp_text "${GYRELLES_UPSTREAM_JUCE_DIR}\n${_upstream_modules}\n")
file(SHA256 "${GYRELLES_UPSTREAM_JUCE_DIR}/JUCEConfig.cmake" _hash)
string(APPEND _stamp_text "${_hash}\n")
foreach(_file IN LISTS _patches ITEMS "${CMAKE_CURRENT_LIST_FILE}")
    file(SHA256 "${_file}" _hash)
    string(APPEND _stamp_text "${_file} ${_hash}\n")
endforeach()
set(_stamp "${_root}/stamp")
set(_old_stamp_text "")
if(EXISTS "${_stamp}")
    file(READ "${_stamp}" _old_stamp_text)
endif()

if(NOT _old_stamp_text STREQUAL _stamp_text OR NOT EXISTS "${GYRELLES_JUCE_DIR}/JUCEConfig.cmake")
    message(STATUS "Copying JUCE ${GYRELLES_JUCE_VERSION} from ${_upstream_modules} and applying patches/juce")
    find_program(GYRELLES_PATCH_EXECUTABLE patch REQUIRED)

    # The patches are applied to a fresh copy first; then only the files that differ from the
    # previous copy are replaced, with a new time stamp, so that a changed (or removed) patch
    # rebuilds what it touches and nothing else.
    set(_staging "${_root}/staging")
    file(REMOVE_RECURSE "${_staging}")
    file(COPY "${_upstream_modules}/" DESTINATION "${_staging}")
    foreach(_patch IN LISTS _patches)
        # The patches are plain text with LF line ends; Debian's sources have CRLF line ends,
        # so the files a patch touches are converted first.
        file(STRINGS "${_patch}" _targets REGEX "^\\+\\+\\+ b/")
        foreach(_target IN LISTS _targets)
            string(REGEX REPLACE "^\\+\\+\\+ b/([^\t]+).*$" "\\1" _target "${_target}")
            set(_target "${_staging}/${_target}")
            if(NOT EXISTS "${_target}")
                message(FATAL_ERROR "${_patch} patches ${_target}, which does not exist")
            endif()
            file(READ "${_target}" _text)
            string(REPLACE "\r\n" "\n" _text "${_text}")
            file(WRITE "${_target}" "${_text}")
        endforeach()
        execute_process(
            COMMAND "${GYRELLES_PATCH_EXECUTABLE}" -p1 --forward --batch --no-backup-if-mismatch
                    -d "${_staging}" -i "${_patch}"
            RESULT_VARIABLE _result
            OUTPUT_VARIABLE _output
            ERROR_VARIABLE _output)
        if(NOT _result EQUAL 0)
            message(FATAL_ERROR "Applying ${_patch} to JUCE ${GYRELLES_JUCE_VERSION} failed:\n${_output}")
        endif()
    endforeach()

    file(GLOB_RECURSE _new_files RELATIVE "${_staging}" "${_staging}/*")
    file(GLOB_RECURSE _old_files RELATIVE "${GYRELLES_JUCE_MODULES_DIR}" "${GYRELLES_JUCE_MODULES_DIR}/*")
    foreach(_file IN LISTS _new_files)
        set(_from "${_staging}/${_file}")
        set(_to "${GYRELLES_JUCE_MODULES_DIR}/${_file}")
        file(SHA256 "${_from}" _new_hash)
        set(_old_hash "")
        if(EXISTS "${_to}")
            file(SHA256 "${_to}" _old_hash)
        endif()
        if(NOT _new_hash STREQUAL _old_hash)
            get_filename_component(_dir "${_to}" DIRECTORY)
            file(MAKE_DIRECTORY "${_dir}")
            file(COPY_FILE "${_from}" "${_to}")
            file(TOUCH "${_to}")
        endif()
    endforeach()
    list(REMOVE_ITEM _old_files ${_new_files})
    foreach(_file IN LISTS _old_files)
        file(REMOVE "${GYRELLES_JUCE_MODULES_DIR}/${_file}")
    endforeach()
    file(REMOVE_RECURSE "${_staging}")

    # The package itself, with its module directory replaced by the patched copy. Its helper
    # scripts (JUCEUtils.cmake, JUCEModuleSupport.cmake) stay where Debian installed them.
    file(COPY "${GYRELLES_UPSTREAM_JUCE_DIR}/" DESTINATION "${GYRELLES_JUCE_DIR}")
    string(REPLACE "${_upstream_modules}" "${GYRELLES_JUCE_MODULES_DIR}" _patched_config "${_config}")
    string(FIND "${_patched_config}" "${GYRELLES_JUCE_MODULES_DIR}/\${_juce_module}" _at)
    if(_at EQUAL -1)
        message(FATAL_ERROR "${GYRELLES_UPSTREAM_JUCE_DIR}/JUCEConfig.cmake does not add its modules "
                            "from ${_upstream_modules}: the patched copy would not be used")
    endif()
    file(WRITE "${GYRELLES_JUCE_DIR}/JUCEConfig.cmake" "${_patched_config}")
    file(WRITE "${_stamp}" "${_stamp_text}")
endif()
