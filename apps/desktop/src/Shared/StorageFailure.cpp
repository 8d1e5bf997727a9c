#include "Shared/StorageFailure.hpp"

#include "CoreInterface.hpp"
#include "StoreRecords.hpp"

const char* StorageFailure::description() const {
    return feature::name(case_).data();
}

StorageFailure StorageFailure::fromCurrentException() {
    using Kind = client_core::MeetingStoreError::Kind;
    try {
        throw;
    } catch (const StorageFailure& failure) {
        return failure;
    } catch (const client_core::MeetingStoreError& error) {
        switch (error.kind) {
            case Kind::StorageUnavailable:
                if (error.message.find("replaced while in use") != std::string::npos)
                    return StorageFailure(Case::fileReplaced);
                return StorageFailure(Case::storageUnavailable);
            case Kind::Corrupted:
                return StorageFailure(Case::corrupted);
            case Kind::DiskFull:
                return StorageFailure(Case::diskFull);
            case Kind::MigrationFailed:
                return StorageFailure(Case::migrationFailed);
            case Kind::InvalidRecord:
                return StorageFailure(Case::invalidRecord);
            case Kind::Unexpected:
                return unexpected(error.message);
            // A store this build cannot migrate, left untouched.
            case Kind::NewerVersion:
                return StorageFailure(Case::newerVersion);
        }
        return unexpected(error.message);
    } catch (const std::exception& error) {
        return unexpected(error.what());
    } catch (...) {
        return unexpected("unknown error");
    }
}
