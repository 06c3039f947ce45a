# Makes the page's folder from what the build staged (cmake -P, with STAGE and OUT): one build
# at a time. The script, the module, the page's script and its style get the build's content
# hash in their names, and index.html and the service worker, which keep their names, are
# written to name those files, so that a visitor never gets the files of two builds
# together and a new build's files are never answered from a cache of the old ones.
set(hashed rivuk.js rivuk.wasm page.js page.css)
set(plain manifest.webmanifest icon-192.png icon-512.png TIMEOUT.DAT SPRTTITL.PIC)
set(all_inputs ${hashed} manifest.webmanifest icon-192.png icon-512.png index.html
    service-worker.js)
set(joined "")
foreach(name ${all_inputs})
  file(SHA256 ${STAGE}/${name} sum)
  string(APPEND joined "${sum} ${name}\n")
endforeach()
string(SHA256 build "${joined}")
string(SUBSTRING ${build} 0 12 BUILD)

file(MAKE_DIRECTORY ${OUT})
# Files of an earlier build go: the folder holds one.
file(GLOB old ${OUT}/rivuk.*js ${OUT}/rivuk.*wasm ${OUT}/page.*js ${OUT}/page.*css)
if(old)
  file(REMOVE ${old})
endif()
set(PAGE_FILES "./ index.html manifest.webmanifest icon-192.png icon-512.png")
foreach(name ${hashed})
  string(REGEX REPLACE "^([a-z]+)\\.([a-z]+)$" "\\1.${BUILD}.\\2" versioned ${name})
  file(COPY_FILE ${STAGE}/${name} ${OUT}/${versioned} ONLY_IF_DIFFERENT)
  string(APPEND PAGE_FILES " ${versioned}")
endforeach()
foreach(name ${plain})
  file(COPY_FILE ${STAGE}/${name} ${OUT}/${name} ONLY_IF_DIFFERENT)
endforeach()
configure_file(${STAGE}/index.html ${OUT}/index.html @ONLY)
configure_file(${STAGE}/service-worker.js ${OUT}/service-worker.js @ONLY)
