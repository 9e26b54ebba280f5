# Every test has a time limit, so that a test that hangs fails within a minute rather than after
# ctest's default of 1500 s, with ./test and with ctest run by hand alike. A test that needs
# longer says so with a TIMEOUT of its own, which is kept. dds_limit_test_times() is called at the
# end of each folder that adds tests; the GoogleTest cases get the limit as they are discovered
# (dds_discover_tests). tests/check_time_limits.py fails on a build where a test has none.
set(DDS_TEST_TIMEOUT 60)
function(dds_limit_test_times)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        get_test_property(${test} TIMEOUT timeout)
        if(NOT timeout)
            set_tests_properties(${test} PROPERTIES TIMEOUT ${DDS_TEST_TIMEOUT})
        endif()
    endforeach()
endfunction()
