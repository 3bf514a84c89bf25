# Read by cpack when it packs: the LV2 bundle goes into an archive of its own,
# shelvix-lv2-<version>-<system>.tar.gz and .zip.
list(APPEND CPACK_COMPONENTS_ALL lv2)
set(CPACK_ARCHIVE_LV2_FILE_NAME "shelvix-lv2-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME}")
