# Input controls: value helpers of the driver library, and their own pictures.
if(TARGET MeterLink)
  target_link_libraries(vt_controls PUBLIC MeterLink)
endif()
target_sources(vt_controls PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/CustomCtrls/CtrlImages.qrc)
