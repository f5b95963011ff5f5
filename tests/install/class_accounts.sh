# Sourced by the install tests that make a class of their own: the end of
# such a test, with the class folder unmounted and its accounts, groups and
# scratch folder gone. Usage: remove_class SCRATCH "USER..." "GROUP..."
remove_class() {
    local scratch="$1" u g
    mountpoint -q "$scratch/class" && umount "$scratch/class"
    for u in $2; do userdel "$u" 2>/dev/null || true; done
    for g in $3; do groupdel "$g" 2>/dev/null || true; done
    rm -rf "$scratch"
}
