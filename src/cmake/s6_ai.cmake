# Subsystem 6, the AI library.
mx_subsystem(mx_ai SOURCES
  src/lib/Lib_math_dataset.cpp
  src/lib/Lib_math_graph.cpp
  src/lib/AI/Lib_AI_DecisionTreeNode.cpp
  src/lib/AI/Lib_AI_DecisionTree.cpp
  src/lib/AI/Lib_AI_CBR.cpp
  DEPENDS mx_core
)
