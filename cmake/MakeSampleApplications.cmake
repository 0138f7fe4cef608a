# Makes a small Applications folder at OUT: a few bundles, each with Contents/Info.plist, an icon
# drawn by ARTWORK (the make_artwork tool) and an executable in Contents/MacOS that shows a short
# message when a desktop tool for it exists.
set(apps "Calculator" "Text Editor" "Photo Booth" "Chess")
set(versions "2.4.1, Brackenfold" "1.9 (build 311)" "3.0" "1.2.7")
file(MAKE_DIRECTORY "${OUT}")
list(LENGTH apps count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    list(GET apps ${i} name)
    list(GET versions ${i} version)
    set(bundle "${OUT}/${name}.app")
    file(MAKE_DIRECTORY "${bundle}/Contents/MacOS" "${bundle}/Contents/Resources")
    file(WRITE "${bundle}/Contents/Info.plist"
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">
<plist version=\"1.0\">
<dict>
\t<key>CFBundleExecutable</key>
\t<string>${name}</string>
\t<key>CFBundleIconFile</key>
\t<string>AppIcon</string>
\t<key>CFBundleGetInfoString</key>
\t<string>${version}</string>
</dict>
</plist>
")
    file(WRITE "${bundle}/Contents/MacOS/${name}"
"#!/bin/sh
# A stand-in application: says hello where the desktop can show it.
msg=\"${name} was launched by BKF Launcher.\"
if command -v xmessage >/dev/null 2>&1; then exec xmessage -center \"$msg\"; fi
echo \"$msg\"
")
    if(ARTWORK AND NOT EXISTS "${bundle}/Contents/Resources/AppIcon.icns")
        execute_process(COMMAND "${ARTWORK}" --sample-icon "${bundle}/Contents/Resources/AppIcon.icns" ${i} "${name}"
                        RESULT_VARIABLE drawn)
        if(NOT drawn EQUAL 0)
            message(WARNING "no icon for ${name}")
        endif()
    endif()
    file(CHMOD "${bundle}/Contents/MacOS/${name}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
# Not an application: neither listed nor entered.
file(MAKE_DIRECTORY "${OUT}/Utilities")
