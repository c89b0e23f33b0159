# Sourced by ./fuzz: each target's dictionary and seed folders (fixtures of the tests first).
# Keep the target names in step with fuzzing/CMakeLists.txt.
fuzz_dict() {
    case $1 in
        xml_load) echo fuzzing/dict/nfe_xml.dict ;;
        txt_reader) echo fuzzing/dict/nfe_txt.dict ;;
        settings) echo fuzzing/dict/settings.dict ;;
        conversions) echo fuzzing/dict/conversions.dict ;;
        document_tree)
            # Both readers run on its input: one dictionary of the XML tags and the TXT records.
            cat fuzzing/dict/nfe_xml.dict fuzzing/dict/nfe_txt.dict >"$BUILD/document_tree.dict"
            echo "$BUILD/document_tree.dict" ;;
    esac
}
fuzz_seeds() {
    case $1 in
        xml_load) echo tests/nfe/data/xml tests/nfe/data/dump tests/nfe/data/txt tests/reconcile/data/nfce ;;
        txt_reader) echo tests/nfe/data/txt tests/nfe/data/dump tests/reconcile/data/nfce ;;
        settings) echo fuzzing/seeds/settings ;;
        conversions) echo fuzzing/seeds/conversions ;;
        document_tree) echo fuzzing/seeds/document_tree tests/nfe/data/xml tests/nfe/data/txt ;;
    esac
}
