# Copies every "<language>.lproj" folder of SRC into DST.
file(GLOB folders LIST_DIRECTORIES true "${SRC}/*.lproj")
foreach(folder IN LISTS folders)
    get_filename_component(name "${folder}" NAME)
    file(COPY "${folder}/" DESTINATION "${DST}/${name}")
endforeach()
