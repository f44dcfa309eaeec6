# The scripts of folders below src/ and scenes/ that no subsystem list names (a demo
# scene's folder such as scenes/Demo/, a new folder of a title): a library that links
# every subsystem library. To give such a folder to a subsystem, name it in that
# subsystem's list (FOLDERS).
mx_subsystem(mx_other OTHERS src scenes DEPENDS mx_core)
