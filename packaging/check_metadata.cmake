# What the package's metadata must say beyond what appstreamcli validate
# asks: the AppStream metainfo and the Debian changelog name the version
# being built, and the metainfo carries what software centres show.
#   cmake -DMETAINFO=... -DCHANGELOG=... -DDESKTOP_ENTRY=NAME.desktop
#         -DVERSION=0.0.2 -DDEBIAN_VERSION=0.0.2-1 -P check_metadata.cmake
file(READ "${METAINFO}" metainfo)
file(READ "${CHANGELOG}" changelog)
set(faults)

# The newest release comes first in the metainfo, as in the changelog.
string(REGEX MATCH "<release version=\"([^\"]*)\"" _ "${metainfo}")
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    list(APPEND faults "the metainfo's newest release is '${CMAKE_MATCH_1}', not ${VERSION}")
endif()
string(REGEX MATCH "^velmor-merger \\(([^)]*)\\)" _ "${changelog}")
if(NOT CMAKE_MATCH_1 STREQUAL DEBIAN_VERSION)
    list(APPEND faults "the changelog's newest entry is '${CMAKE_MATCH_1}', not ${DEBIAN_VERSION}")
endif()

foreach(wanted
        "<launchable type=\"desktop-id\">${DESKTOP_ENTRY}</launchable>"
        "<content_rating type=\"oars-1.1\""
        "<screenshot type=\"default\">")
    string(FIND "${metainfo}" "${wanted}" at)
    if(at EQUAL -1)
        list(APPEND faults "the metainfo lacks ${wanted}")
    endif()
endforeach()
if(NOT metainfo MATCHES "<screenshot[^>]*>[ \t\r\n]*<caption>[^<]+</caption>")
    list(APPEND faults "the default screenshot has no caption")
endif()

if(faults)
    list(JOIN faults "\n" faults)
    message(FATAL_ERROR "${faults}")
endif()
