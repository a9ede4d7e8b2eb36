# The release archive: install() rules stage the product (component "product"), qvpack
# lists the stage, installdata is built with that list, and tar packs
# quorvane-3.30.00-linux-<arch>.tar.xz:
#   install, installdata.so, licence.txt, bin/ (qvview qvcat qvfilter), lib/libqv_ui.so,
#   plugins/<name>/<name>.qfp, samples/sample.qvd, share/ (icons, MIME type, handler)
# Every program finds lib/ through an $ORIGIN run path. Build it in a Release build
# directory: cmake --build build-release --target release
set(QV_RELEASE_NAME quorvane-3.30.00)
set(QV_RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
set(QV_RELEASE_STAGE ${QV_RELEASE_DIR}/stage/${QV_RELEASE_NAME})
set(QV_RELEASE_LIST ${QV_RELEASE_DIR}/list/ProductFiles.inc)

set(qv_release_programs qvview qvcat qvfilter)
set(qv_release_targets ${qv_release_programs} qv_ui qv_install qv_sample qvpack)
# A partial build (QV_ONLY) makes no archive. samples/ comes after this folder: its
# target is named below but only looked up when the build is generated.
qv_wanted(samples qv_want_samples)
foreach(target ${qv_release_programs} qv_ui qv_install qvpack)
  if(NOT TARGET ${target} OR NOT qv_want_samples)
    return()
  endif()
endforeach()
install(TARGETS ${qv_release_programs} RUNTIME DESTINATION bin COMPONENT product)
set_target_properties(${qv_release_programs} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
install(TARGETS qv_ui LIBRARY DESTINATION lib COMPONENT product)
set_target_properties(qv_ui PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS qv_install RUNTIME DESTINATION . COMPONENT product)
set_target_properties(qv_install PROPERTIES INSTALL_RPATH "$ORIGIN/lib")

file(GLOB qv_filter_names LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/filters
     ${PROJECT_SOURCE_DIR}/filters/*)
foreach(name ${qv_filter_names})
  if(TARGET qvf_${name})
    install(TARGETS qvf_${name} LIBRARY DESTINATION plugins/${name} COMPONENT product)
    set_target_properties(qvf_${name} PROPERTIES INSTALL_RPATH "$ORIGIN/../../lib")
    list(APPEND qv_release_targets qvf_${name})
  endif()
endforeach()

install(FILES ${CMAKE_BINARY_DIR}/samples/sample.qvd DESTINATION samples COMPONENT product)
install(FILES ${PROJECT_SOURCE_DIR}/resources/installer/licence.txt DESTINATION .
        COMPONENT product)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/installer/share DESTINATION .
        COMPONENT product)

add_custom_command(
  OUTPUT ${QV_RELEASE_LIST}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QV_RELEASE_DIR}/stage
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${QV_RELEASE_STAGE}
          --component product
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_RELEASE_DIR}/list
  COMMAND qvpack ${QV_RELEASE_STAGE} ${PROJECT_SOURCE_DIR}/installer/installdata/product.txt
          ${QV_RELEASE_LIST}
  DEPENDS ${qv_release_targets} ${PROJECT_SOURCE_DIR}/installer/installdata/product.txt
  COMMENT "Staging the product and listing its files")
qv_add_installdata(qv_product_installdata ${QV_RELEASE_LIST} ${QV_RELEASE_DIR})
set_target_properties(qv_product_installdata PROPERTIES
  EXCLUDE_FROM_ALL ON BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN/lib")

execute_process(COMMAND uname -m OUTPUT_VARIABLE qv_arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(QV_RELEASE_ARCHIVE ${QV_RELEASE_DIR}/${QV_RELEASE_NAME}-linux-${qv_arch}.tar.xz)
# The stage complete with its plug-in: what the archive holds (tests install from it).
add_custom_target(release_stage
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:qv_product_installdata> ${QV_RELEASE_STAGE}/
  COMMENT "Completing the release stage")
add_dependencies(release_stage qv_product_installdata)
set_property(GLOBAL PROPERTY QV_RELEASE_STAGE ${QV_RELEASE_STAGE})
add_custom_target(release
  COMMAND tar --sort=name --owner=0 --group=0 --numeric-owner
          -C ${QV_RELEASE_DIR}/stage -cJf ${QV_RELEASE_ARCHIVE}.part ${QV_RELEASE_NAME}
  COMMAND ${CMAKE_COMMAND} -E rename ${QV_RELEASE_ARCHIVE}.part ${QV_RELEASE_ARCHIVE}
  COMMENT "Packing ${QV_RELEASE_ARCHIVE}")
add_dependencies(release release_stage)
