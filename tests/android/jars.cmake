# The Java classes of test_android: a jar beside the Java side's on the embedded JVM's class path,
# and one loaded in isolation for the cases where the contract is not met.
include(UseJava)
file(GLOB_RECURSE android_test_java CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/java/*.java)
file(GLOB_RECURSE android_isolated_java CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/isolated/*.java)
add_jar(test_android_jar SOURCES ${android_test_java} INCLUDE_JARS drive_android_jar
  OUTPUT_NAME drive-android-test OUTPUT_DIR ${CMAKE_BINARY_DIR}/java)
add_jar(test_android_isolated_jar SOURCES ${android_isolated_java}
  OUTPUT_NAME drive-android-isolated OUTPUT_DIR ${CMAKE_BINARY_DIR}/java)
get_target_property(android_test_jar test_android_jar JAR_FILE)
get_target_property(android_isolated_jar test_android_isolated_jar JAR_FILE)
add_dependencies(test_android test_android_jar test_android_isolated_jar)
target_compile_definitions(test_android PRIVATE
  DRIVE_ANDROID_TEST_CLASSPATH="${DRIVE_ANDROID_JAR_FILE}:${android_test_jar}"
  DRIVE_ANDROID_ISOLATED_JAR="${android_isolated_jar}")
