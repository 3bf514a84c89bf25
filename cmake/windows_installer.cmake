# Run by cpack (generator External) on the staged install tree of a Windows
# build: lays the files out as they install (VST3\<bundle>.vst3\...,
# CLAP\<name>.clap, README.txt, LICENSE.txt), writes the WiX fragment that
# lists them, builds the MSI with wixl and zips the layout.
#
# The version is CPACK_PACKAGE_VERSION (cpack -D CPACK_PACKAGE_VERSION=... makes
# another version of the same product). The ProductCode and the component
# GUIDs are name-based UUIDs under the UpgradeCode: the same version always
# gets the same ProductCode, and a file keeps its component GUID across
# versions, as Windows Installer's component rules ask.

# cpack stages each install component in a folder of its own; the plug-ins are
# the component "bundle".
set(stage "${CPACK_TEMPORARY_DIRECTORY}/bundle")
set(name "${CPACK_PACKAGE_FILE_NAME}")
set(work "${CPACK_TOPLEVEL_DIRECTORY}/windows")
set(layout "${work}/${name}")
set(version "${CPACK_PACKAGE_VERSION}")
file(REMOVE_RECURSE "${work}")

file(GLOB bundles LIST_DIRECTORIES true "${stage}/*.vst3")
file(GLOB clap_files LIST_DIRECTORIES false "${stage}/*.clap")
if(NOT bundles)
  message(FATAL_ERROR "the staged install holds no VST 3 bundle: ${stage}")
endif()
file(MAKE_DIRECTORY "${layout}/VST3" "${layout}/CLAP")
file(COPY ${bundles} DESTINATION "${layout}/VST3")
if(clap_files)
  file(COPY ${clap_files} DESTINATION "${layout}/CLAP")
endif()

# README and licence with Windows line ends, the README naming each bundle.
set(SHELVIX_VERSION "${version}")
set(VST3_LIST "")
foreach(bundle IN LISTS bundles)
  get_filename_component(bundle_name "${bundle}" NAME)
  string(APPEND VST3_LIST "C:\\Program Files\\Common Files\\VST3\\${bundle_name}\\ (the bundle folder)\n    ")
endforeach()
string(STRIP "${VST3_LIST}" VST3_LIST)
configure_file("${CPACK_SHELVIX_WINDOWS_SOURCES}/README.txt" "${layout}/README.txt" @ONLY NEWLINE_STYLE CRLF)
file(READ "${CPACK_RESOURCE_FILE_LICENSE}" licence)
string(REPLACE "\n" "\r\n" licence "${licence}")
file(WRITE "${layout}/LICENSE.txt" "${licence}")

function(shelvix_guid out name)
  string(UUID guid NAMESPACE "${CPACK_SHELVIX_UPGRADE_CODE}" NAME "${name}" TYPE SHA1 UPPER)
  set(${out} "${guid}" PARENT_SCOPE)
endfunction()

# One Directory element per folder, with a component that removes it on
# uninstall once empty, and one component per file (its key path), for the
# files below `folder`. Sources are given relative to the layout, where wixl
# runs: it takes no absolute ones.
function(shelvix_wix_tree out folder relative indent)
  set(xml "")
  file(GLOB entries LIST_DIRECTORIES true "${folder}/*")
  foreach(entry IN LISTS entries)
    get_filename_component(entry_name "${entry}" NAME)
    set(path "${relative}/${entry_name}")
    string(MD5 id "${path}")
    if(IS_DIRECTORY "${entry}")
      shelvix_wix_tree(inner "${entry}" "${path}" "${indent}  ")
      shelvix_guid(guid "${path}/")
      string(APPEND xml "${indent}<Directory Id=\"d${id}\" Name=\"${entry_name}\">\n"
                        "${indent}  <Component Id=\"k${id}\" Guid=\"${guid}\" Win64=\"yes\">\n"
                        "${indent}    <RemoveFolder Id=\"r${id}\" On=\"uninstall\"/>\n"
                        "${indent}  </Component>\n${inner}${indent}</Directory>\n")
      set_property(GLOBAL APPEND PROPERTY shelvix_components "k${id}")
    else()
      shelvix_guid(guid "${path}")
      string(APPEND xml "${indent}<Component Id=\"c${id}\" Guid=\"${guid}\" Win64=\"yes\">\n"
                        "${indent}  <File Id=\"f${id}\" Name=\"${entry_name}\" Source=\"${path}\" KeyPath=\"yes\"/>\n"
                        "${indent}</Component>\n")
      set_property(GLOBAL APPEND PROPERTY shelvix_components "c${id}")
    endif()
  endforeach()
  set(${out} "${xml}" PARENT_SCOPE)
endfunction()

set(fragment "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\n  <Fragment>\n")
foreach(folder VST3 CLAP)
  shelvix_wix_tree(tree "${layout}/${folder}" ${folder} "      ")
  string(APPEND fragment "    <DirectoryRef Id=\"${folder}DIR\">\n${tree}    </DirectoryRef>\n")
endforeach()
string(APPEND fragment "    <ComponentGroup Id=\"PluginFiles\">\n")
get_property(components GLOBAL PROPERTY shelvix_components)
foreach(component IN LISTS components)
  string(APPEND fragment "      <ComponentRef Id=\"${component}\"/>\n")
endforeach()
string(APPEND fragment "    </ComponentGroup>\n  </Fragment>\n</Wix>\n")
file(WRITE "${work}/plugin_files.wxs" "${fragment}")

set(built "")
if(CPACK_SHELVIX_WIXL)
  shelvix_guid(product_code "ProductCode ${version}")
  set(msi "${work}/${name}.msi")
  execute_process(
    COMMAND "${CPACK_SHELVIX_WIXL}" --arch x64 -o "${msi}"
            -D "Version=${version}" -D "ProductCode=${product_code}" -D "UpgradeCode=${CPACK_SHELVIX_UPGRADE_CODE}"
            -D "Vendor=${CPACK_SHELVIX_Vendor}" -D "Comments=${CPACK_SHELVIX_ProductName}"
            -D "AboutUrl=${CPACK_SHELVIX_VendorUrl}"
            "${CPACK_SHELVIX_WINDOWS_SOURCES}/shelvix.wxs" "${work}/plugin_files.wxs"
    WORKING_DIRECTORY "${layout}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "wixl could not build ${name}.msi")
  endif()
  list(APPEND built "${msi}")
endif()

set(zip "${work}/${name}.zip")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${zip}" --format=zip --mtime=2000-01-01 "${name}"
                WORKING_DIRECTORY "${work}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot zip ${layout}")
endif()
list(APPEND built "${zip}")
set(CPACK_EXTERNAL_BUILT_PACKAGES ${built})
