# Subsystem 1, application core and services: the application code directly in src/, the
# script classes directly in scenes/ (the self-test scene), and every library of src/lib/
# that no other subsystem takes by name (see the lists beside this one).
mx_subsystem(mx_core REST src src/lib scenes)
