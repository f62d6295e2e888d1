# The map maker's view maths, selection operations and edit rules, and the view's gizmos drawn on
# Dear ImGui draw lists; no window of their own. Links the map library, the map maker's content and
# Dear ImGui only.
add_library(devodizo_edit STATIC
    ${CMAKE_CURRENT_LIST_DIR}/box_pick.cpp
    ${CMAKE_CURRENT_LIST_DIR}/camera.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edit_context.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edit_rules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/element_models.cpp
    ${CMAKE_CURRENT_LIST_DIR}/list_orders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/position_snap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/selection_ops.cpp
    ${CMAKE_CURRENT_LIST_DIR}/slugs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terrain_carving.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transform_gizmo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view_projection.cpp
)
target_include_directories(devodizo_edit PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(devodizo_edit PUBLIC maplib devodizo_content ambrel_imgui PRIVATE ambrel_warnings)
