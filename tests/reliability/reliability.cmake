# The reliability tests: the preference store killed at random moments, the whole game soaked
# against misbehaving services, HTTPS against bad certificates. They run longer than unit tests,
# so they get their own executable and timeout; DRIVE_KILL_ROUNDS and DRIVE_SOAK_SECONDS stretch
# them (`make soak`).
file(GLOB reliability_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/reliability/*.cpp)
add_executable(test_reliability ${reliability_sources})
target_link_libraries(test_reliability PRIVATE drive_testsupport drive_services drive_app GTest::gtest GTest::gtest_main)
gtest_discover_tests(test_reliability
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  PROPERTIES TIMEOUT 900 ENVIRONMENT "DRIVE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
  DISCOVERY_TIMEOUT 60)
