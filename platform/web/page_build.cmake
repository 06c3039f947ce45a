# Makes the page's folder from what the build staged (cmake -P, with STAGE and OUT): one build
# at a time. The script, the module and the page's style get the build's content hash in
# their names, and index.html and the service worker, which keep their names, are written to
# name those files, so that a visitor never gets the files of two builds together and a new
# build's files are never answered from a cache of the old ones. The page's own script is
# written into index.html, which the page's security policy lets run by its hash: it starts
# the loads, and a file of its own would hold them up by a request.
set(hashed rivuk.js rivuk.wasm page.css)
set(plain manifest.webmanifest icon-192.png icon-512.png TIMEOUT.DAT SPRTTITL.PIC)
set(all_inputs ${hashed} page.js manifest.webmanifest icon-192.png icon-512.png index.html
    service-worker.js fetch_bounded.js)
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
# The page's script and the service worker both fetch the data files by fetch_bounded.js,
# which ends each of them (its functions are declared, so they are there from the start).
file(READ ${STAGE}/fetch_bounded.js fetch_bounded)
foreach(name ${hashed})
  string(REGEX REPLACE "^([a-z]+)\\.([a-z]+)$" "\\1.${BUILD}.\\2" versioned ${name})
  file(COPY_FILE ${STAGE}/${name} ${OUT}/${versioned} ONLY_IF_DIFFERENT)
  string(APPEND PAGE_FILES " ${versioned}")
endforeach()
foreach(name ${plain})
  file(COPY_FILE ${STAGE}/${name} ${OUT}/${name} ONLY_IF_DIFFERENT)
endforeach()
file(READ ${STAGE}/page.js PAGE_SCRIPT)
string(APPEND PAGE_SCRIPT "${fetch_bounded}")
# A policy names an inline script by the base64 of its SHA-256; emscripten's own tools are
# Python, so Python is there wherever the page is built.
file(WRITE ${STAGE}/page-inline.js "${PAGE_SCRIPT}")
string(CONCAT digest_of "import base64, hashlib, sys\n"
                        "data = open(sys.argv[1], 'rb').read()\n"
                        "print(base64.b64encode(hashlib.sha256(data).digest()).decode())\n")
execute_process(COMMAND python3 -c "${digest_of}" ${STAGE}/page-inline.js
  OUTPUT_VARIABLE digest OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(PAGE_SCRIPT_HASH "sha256-${digest}")
configure_file(${STAGE}/index.html ${OUT}/index.html @ONLY)
file(READ ${STAGE}/service-worker.js script)
file(CONFIGURE OUTPUT ${OUT}/service-worker.js CONTENT "${script}${fetch_bounded}" @ONLY)
