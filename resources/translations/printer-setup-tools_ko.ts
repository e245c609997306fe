<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>FirmwareDownload</name>
    <message>
        <source>Firmware download</source>
        <translation>펌웨어 다운로드</translation>
    </message>
    <message>
        <source>%1: firmware %2</source>
        <translation>%1: 펌웨어 %2</translation>
    </message>
    <message>
        <source>
Warning: %1 is older than the printer&apos;s %2: this is a downgrade.</source>
        <translation>
경고: %1은(는) 프린터의 %2보다 이전 버전입니다. 다운그레이드가 됩니다.</translation>
    </message>
    <message>
        <source>
The printer has firmware %1 already.</source>
        <translation>
프린터에 이미 펌웨어 %1이(가) 설치되어 있습니다.</translation>
    </message>
    <message>
        <source>None is set up yet: run port set-up first.</source>
        <translation>아직 설정된 프린터가 없습니다. 먼저 포트 설정을 실행하십시오.</translation>
    </message>
    <message>
        <source>This file cannot be downloaded: %1.</source>
        <translation>이 파일은 다운로드할 수 없습니다: %1.</translation>
    </message>
    <message>
        <source>%1
%2 firmware %3, %4 bytes</source>
        <translation>%1
%2 펌웨어 %3, %4바이트</translation>
    </message>
    <message>
        <source>Reading the printer&apos;s firmware</source>
        <translation>프린터의 펌웨어를 읽는 중</translation>
    </message>
    <message>
        <source>Cancelled: nothing was sent.</source>
        <translation>취소되었습니다. 아무것도 전송하지 않았습니다.</translation>
    </message>
    <message>
        <source>Nothing was sent: %1.</source>
        <translation>아무것도 전송하지 않았습니다: %1.</translation>
    </message>
    <message>
        <source>Press Download to write it into the printer.</source>
        <translation>프린터에 기록하려면 [다운로드]를 누르십시오.</translation>
    </message>
    <message>
        <source>Download firmware %1 to the %2?</source>
        <translation>%2에 펌웨어 %1을(를) 다운로드하시겠습니까?</translation>
    </message>
    <message>
        <source>

%1 is older than the printer&apos;s %2: this is a downgrade.</source>
        <translation>

%1은(는) 프린터의 %2보다 이전 버전입니다. 다운그레이드가 됩니다.</translation>
    </message>
    <message>
        <source>

Do not switch the printer off until it has restarted.</source>
        <translation>

프린터가 다시 시작될 때까지 전원을 끄지 마십시오.</translation>
    </message>
    <message>
        <source>Downloading firmware</source>
        <translation>펌웨어를 다운로드하는 중</translation>
    </message>
    <message>
        <source>Cancelled: </source>
        <translation>취소됨: </translation>
    </message>
    <message>
        <source>Cancelled: nothing was sent. The printer kept firmware %1.</source>
        <translation>취소되었습니다. 아무것도 전송하지 않았으며 프린터는 펌웨어 %1을(를) 그대로 유지합니다.</translation>
    </message>
    <message>
        <source>%1. The printer kept firmware %2: nothing was changed.</source>
        <translation>%1. 프린터는 펌웨어 %2을(를) 그대로 유지하며 아무것도 변경되지 않았습니다.</translation>
    </message>
    <message>
        <source>Done: the printer restarted and reports firmware %1.</source>
        <translation>완료: 프린터가 다시 시작되었으며 펌웨어 %1을(를) 보고합니다.</translation>
    </message>
    <message>
        <source>All %1 bytes sent: waiting for the printer to restart.</source>
        <translation>%1바이트를 모두 전송했습니다. 프린터가 다시 시작되기를 기다리는 중입니다.</translation>
    </message>
    <message>
        <source>%1 of %2 bytes</source>
        <translation>%1 / %2바이트</translation>
    </message>
    <message>
        <source>, about %1 s left</source>
        <translation>, 약 %1초 남음</translation>
    </message>
    <message>
        <source>Choose a firmware file</source>
        <translation>펌웨어 파일 선택</translation>
    </message>
    <message>
        <source>Firmware files (*.fw *.bin);;All files (*)</source>
        <translation>펌웨어 파일 (*.fw *.bin);;모든 파일 (*)</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>프린터</translation>
    </message>
    <message>
        <source>File</source>
        <translation>파일</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>선택...</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>다운로드</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>LogoSetup</name>
    <message>
        <source>Logo set-up</source>
        <translation>로고 설정</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>자동</translation>
    </message>
    <message>
        <source>Ordered</source>
        <translation>규칙 디더링</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>임계값</translation>
    </message>
    <message>
        <source>the older bit image</source>
        <translation>이전 방식의 비트 이미지</translation>
    </message>
    <message>
        <source>80 mm (576 dots)</source>
        <translation>80mm (576도트)</translation>
    </message>
    <message>
        <source>58 mm (384 dots)</source>
        <translation>58mm (384도트)</translation>
    </message>
    <message>
        <source>No picture yet</source>
        <translation>그림이 아직 없습니다</translation>
    </message>
    <message>
        <source>The paper width could not be saved in %1.</source>
        <translation>용지 폭을 %1에 저장하지 못했습니다.</translation>
    </message>
    <message>
        <source>The threshold</source>
        <translation>임계값</translation>
    </message>
    <message>
        <source>The brightness</source>
        <translation>밝기</translation>
    </message>
    <message>
        <source>The contrast</source>
        <translation>대비</translation>
    </message>
    <message>
        <source>%1 is a whole number from %2 to %3.</source>
        <translation>%1: %2부터 %3까지의 정수를 입력하십시오.</translation>
    </message>
    <message>
        <source>The key is two letters or digits, as L1.</source>
        <translation>키는 L1처럼 영문자 또는 숫자 두 자로 입력하십시오.</translation>
    </message>
    <message>
        <source>%1 x %2 dots, as the printer will print it.%3</source>
        <translation>%1 x %2도트, 프린터가 인쇄하는 크기입니다.%3</translation>
    </message>
    <message>
        <source>No printer is set up yet: run port set-up first.</source>
        <translation>아직 설정된 프린터가 없습니다. 먼저 포트 설정을 실행하십시오.</translation>
    </message>
    <message>
        <source>Not confirmed: %1</source>
        <translation>확인되지 않았습니다: %1</translation>
    </message>
    <message>
        <source>Choose a picture first.</source>
        <translation>먼저 그림을 선택하십시오.</translation>
    </message>
    <message>
        <source>Storing the logo</source>
        <translation>로고를 저장하는 중</translation>
    </message>
    <message>
        <source>The logo is not stored</source>
        <translation>로고를 저장하지 못했습니다</translation>
    </message>
    <message>
        <source>The logo is stored in the printer as %1, but the settings file %2 could not be written: the sample print will not show it.</source>
        <translation>로고를 프린터에 %1(으)로 저장했지만 설정 파일 %2에 기록하지 못했습니다. 샘플 인쇄에는 이 로고가 나오지 않습니다.</translation>
    </message>
    <message>
        <source>Stored in the printer as %1 (%2 x %3 dots).</source>
        <translation>프린터에 %1(으)로 저장했습니다 (%2 x %3도트).</translation>
    </message>
    <message>
        <source>Printing the logo</source>
        <translation>로고를 인쇄하는 중</translation>
    </message>
    <message>
        <source>The logo is not printed</source>
        <translation>로고를 인쇄하지 못했습니다</translation>
    </message>
    <message>
        <source>The logo %1 was sent to print.</source>
        <translation>로고 %1의 인쇄를 요청했습니다.</translation>
    </message>
    <message>
        <source>A printer keeps its older bit image until another one is stored over it.</source>
        <translation>이전 방식의 비트 이미지는 다른 이미지를 저장하여 덮어쓸 때까지 프린터에 남아 있습니다.</translation>
    </message>
    <message>
        <source>Delete the logo %1 from the printer?</source>
        <translation>프린터에서 로고 %1을(를) 삭제하시겠습니까?</translation>
    </message>
    <message>
        <source>Deleting the logo</source>
        <translation>로고를 삭제하는 중</translation>
    </message>
    <message>
        <source>The logo is not deleted</source>
        <translation>로고를 삭제하지 못했습니다</translation>
    </message>
    <message>
        <source>The printer took the deletion of %1 but does not list its logos, so it cannot be confirmed.</source>
        <translation>프린터가 %1 삭제 명령을 받았지만 로고 목록을 제공하지 않아 삭제를 확인할 수 없습니다.</translation>
    </message>
    <message>
        <source>The logo %1 is deleted from the printer, but the settings file %2 could not be written and still names it.</source>
        <translation>프린터에서 로고 %1을(를) 삭제했지만 설정 파일 %2에 기록하지 못하여 파일에는 아직 이 로고가 남아 있습니다.</translation>
    </message>
    <message>
        <source>The logo %1 is deleted.</source>
        <translation>로고 %1을(를) 삭제했습니다.</translation>
    </message>
    <message>
        <source>Asking for the stored logos</source>
        <translation>저장된 로고를 조회하는 중</translation>
    </message>
    <message>
        <source>The logos are not listed</source>
        <translation>로고 목록을 가져오지 못했습니다</translation>
    </message>
    <message>
        <source> (%1 bytes free)</source>
        <translation> (%1바이트 남음)</translation>
    </message>
    <message>
        <source>The printer does not list its logos%1.</source>
        <translation>프린터가 로고 목록을 제공하지 않습니다%1.</translation>
    </message>
    <message>
        <source>The printer keeps no logos%1.</source>
        <translation>프린터에 저장된 로고가 없습니다%1.</translation>
    </message>
    <message>
        <source>Stored in the printer: %1%2.</source>
        <translation>프린터에 저장된 로고: %1%2.</translation>
    </message>
    <message>
        <source>Choose a picture</source>
        <translation>그림 선택</translation>
    </message>
    <message>
        <source>Pictures (*.png *.jpg *.jpeg *.bmp *.gif)</source>
        <translation>그림 파일 (*.png *.jpg *.jpeg *.bmp *.gif)</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>그림</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>선택...</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>용지</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>변환 방식</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>밝기</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>대비</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>키</translation>
    </message>
    <message>
        <source>Older form (FS q)</source>
        <translation>이전 방식 (FS q)</translation>
    </message>
    <message>
        <source>Fit width</source>
        <translation>폭 맞춤</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>미리 보기</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>저장</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>인쇄</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>Stored...</source>
        <translation>저장된 로고...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>NetworkSetup</name>
    <message>
        <source>Network configuration</source>
        <translation>네트워크 설정</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>포트</translation>
    </message>
    <message>
        <source>MAC address</source>
        <translation>MAC 주소</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>예</translation>
    </message>
    <message>
        <source>No</source>
        <translation>아니요</translation>
    </message>
    <message>
        <source>No printer on the network answered the search. Check its cable and press Search again.</source>
        <translation>네트워크에서 응답한 프린터가 없습니다. 케이블을 확인하고 [검색]을 다시 누르십시오.</translation>
    </message>
    <message>
        <source>%1 printer(s) answered.</source>
        <translation>프린터 %1대가 응답했습니다.</translation>
    </message>
    <message>
        <source>No printer was found: press Search once it is connected.</source>
        <translation>프린터를 찾지 못했습니다. 프린터를 연결한 후 [검색]을 누르십시오.</translation>
    </message>
    <message>
        <source>Choose the printer to use from the list.</source>
        <translation>목록에서 사용할 프린터를 선택하십시오.</translation>
    </message>
    <message>
        <source>Choose the printer to use over the network:</source>
        <translation>네트워크로 사용할 프린터를 선택하십시오:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>검색</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>테스트</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>The Ethernet settings could not be opened: %1

You can still choose the printer to use.</source>
        <translation>이더넷 설정을 열지 못했습니다: %1

사용할 프린터는 계속 선택할 수 있습니다.</translation>
    </message>
</context>
<context>
    <name>PortSetup</name>
    <message>
        <source>COM name</source>
        <translation>COM 이름</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>%1 has no COM name yet. Which one should it have? Programs then reach it by that name, whichever order adapters are plugged in.</source>
        <translation>%1에는 아직 COM 이름이 없습니다. 어떤 이름을 지정하시겠습니까? 어댑터를 어떤 순서로 연결하더라도 프로그램은 이 이름으로 장치에 접근합니다.</translation>
    </message>
    <message>
        <source>Port set-up</source>
        <translation>포트 설정</translation>
    </message>
    <message>
        <source>None</source>
        <translation>없음</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>홀수</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>짝수</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>마크</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>스페이스</translation>
    </message>
    <message>
        <source>No COM name: %1</source>
        <translation>COM 이름 없음: %1</translation>
    </message>
    <message>
        <source>No COM name: %1 (%2)</source>
        <translation>COM 이름 없음: %1 (%2)</translation>
    </message>
    <message>
        <source>%1 (%2, not plugged in)</source>
        <translation>%1 (%2, 연결되지 않음)</translation>
    </message>
    <message>
        <source>USB printer (%1)</source>
        <translation>USB 프린터 (%1)</translation>
    </message>
    <message>
        <source>Network printer at the address below</source>
        <translation>아래 주소의 네트워크 프린터</translation>
    </message>
    <message>
        <source>%1 (not found now)</source>
        <translation>%1 (현재 찾을 수 없음)</translation>
    </message>
    <message>
        <source>%1 (saved)</source>
        <translation>%1 (저장됨)</translation>
    </message>
    <message>
        <source>The COM name could not be saved: HOME is not set.</source>
        <translation>COM 이름을 저장하지 못했습니다. HOME이 설정되어 있지 않습니다.</translation>
    </message>
    <message>
        <source>The COM name could not be saved: %1.</source>
        <translation>COM 이름을 저장하지 못했습니다: %1.</translation>
    </message>
    <message>
        <source>%1 now names %2.</source>
        <translation>이제 %1은(는) %2을(를) 가리킵니다.</translation>
    </message>
    <message>
        <source> It has no stable link: the name may change at the next plug-in.</source>
        <translation> 고정된 링크가 없으므로 다음에 연결할 때 이름이 바뀔 수 있습니다.</translation>
    </message>
    <message>
        <source>Choose the port the printer is connected to.</source>
        <translation>프린터가 연결된 포트를 선택하십시오.</translation>
    </message>
    <message>
        <source>Give the serial device a COM name first: choose it in the list again.</source>
        <translation>먼저 시리얼 장치에 COM 이름을 지정하십시오. 목록에서 장치를 다시 선택하십시오.</translation>
    </message>
    <message>
        <source>Type the printer&apos;s network address, or search for it.</source>
        <translation>프린터의 네트워크 주소를 입력하거나 검색하십시오.</translation>
    </message>
    <message>
        <source>The network address is not valid: %1</source>
        <translation>네트워크 주소가 올바르지 않습니다: %1</translation>
    </message>
    <message>
        <source>Network printer %1 (%2)</source>
        <translation>네트워크 프린터 %1 (%2)</translation>
    </message>
    <message>
        <source>No printer on the network answered the search.</source>
        <translation>네트워크에서 응답한 프린터가 없습니다.</translation>
    </message>
    <message>
        <source>A printer on the network answered; it is in the port list.</source>
        <translation>네트워크에서 프린터 1대가 응답했습니다. 포트 목록에 추가되었습니다.</translation>
    </message>
    <message>
        <source>%1 printers on the network answered; they are in the port list.</source>
        <translation>네트워크에서 프린터 %1대가 응답했습니다. 포트 목록에 추가되었습니다.</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>포트</translation>
    </message>
    <message>
        <source>Network address</source>
        <translation>네트워크 주소</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>검색</translation>
    </message>
    <message>
        <source>Serial line</source>
        <translation>시리얼 통신</translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation>통신 속도</translation>
    </message>
    <message>
        <source>Data bits</source>
        <translation>데이터 비트</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>패리티</translation>
    </message>
    <message>
        <source>Stop bits</source>
        <translation>정지 비트</translation>
    </message>
    <message>
        <source>Handshake</source>
        <translation>흐름 제어</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>테스트</translation>
    </message>
</context>
<context>
    <name>SamplePrint</name>
    <message>
        <source>Printing a sample</source>
        <translation>샘플 인쇄</translation>
    </message>
    <message>
        <source>The paper width could not be saved in %1.</source>
        <translation>용지 폭을 %1에 저장하지 못했습니다.</translation>
    </message>
    <message>
        <source>80 mm (48 columns)</source>
        <translation>80mm (48자)</translation>
    </message>
    <message>
        <source>58 mm (32 columns)</source>
        <translation>58mm (32자)</translation>
    </message>
    <message>
        <source>None is set up yet: run port set-up first.</source>
        <translation>아직 설정된 프린터가 없습니다. 먼저 포트 설정을 실행하십시오.</translation>
    </message>
    <message>
        <source>Printing the sample</source>
        <translation>샘플을 인쇄하는 중</translation>
    </message>
    <message>
        <source>Before: %1
After: %2
The sample receipt was sent.</source>
        <translation>인쇄 전: %1
인쇄 후: %2
샘플 영수증을 전송했습니다.</translation>
    </message>
    <message>
        <source>Cancelled: %1</source>
        <translation>취소됨: %1</translation>
    </message>
    <message>
        <source>. Part of the receipt may print.</source>
        <translation>. 영수증의 일부가 인쇄될 수 있습니다.</translation>
    </message>
    <message>
        <source>The receipt did not go out whole: %1</source>
        <translation>영수증을 모두 전송하지 못했습니다: %1</translation>
    </message>
    <message>
        <source>Nothing was printed: %1</source>
        <translation>아무것도 인쇄되지 않았습니다: %1</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>프린터</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>용지</translation>
    </message>
    <message>
        <source>Code page</source>
        <translation>코드 페이지</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>인쇄</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>TaskWork</name>
    <message>
        <source>The printer did not answer: %1

The port is not saved, and the tasks that need the printer stay locked.</source>
        <translation>프린터가 응답하지 않았습니다: %1

포트는 저장되지 않았으며, 프린터가 필요한 작업은 잠긴 상태로 남습니다.</translation>
    </message>
    <message>
        <source>The port could not be saved in %1. Check that the folder exists and can be written to, then press OK again.</source>
        <translation>포트를 %1에 저장하지 못했습니다. 폴더가 있고 쓸 수 있는지 확인한 다음 확인을 다시 누르십시오.</translation>
    </message>
    <message>
        <source>Asking the printer</source>
        <translation>프린터에 묻는 중</translation>
    </message>
    <message>
        <source>Searching the network</source>
        <translation>네트워크 검색 중</translation>
    </message>
    <message>
        <source>The search was cancelled.</source>
        <translation>검색이 취소되었습니다.</translation>
    </message>
    <message>
        <source>The search failed: %1</source>
        <translation>검색하지 못했습니다: %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>%1: %2 of %3 bytes</source>
        <translation>%1: %2 / %3바이트</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>취소하는 중...</translation>
    </message>
</context>
<context>
    <name>UserSetup</name>
    <message>
        <source>User set-up</source>
        <translation>사용자 설정</translation>
    </message>
    <message>
        <source>-6 (lightest)</source>
        <translation>-6 (가장 연하게)</translation>
    </message>
    <message>
        <source>0 (standard)</source>
        <translation>0 (표준)</translation>
    </message>
    <message>
        <source>6 (darkest)</source>
        <translation>6 (가장 진하게)</translation>
    </message>
    <message>
        <source>1 (slowest)</source>
        <translation>1 (가장 느리게)</translation>
    </message>
    <message>
        <source>9 (fastest)</source>
        <translation>9 (가장 빠르게)</translation>
    </message>
    <message>
        <source>None is set up yet: run port set-up first.</source>
        <translation>아직 설정된 프린터가 없습니다. 먼저 포트 설정을 실행하십시오.</translation>
    </message>
    <message>
        <source>Read shows what the printer keeps; it restarts to answer.</source>
        <translation>[읽기]를 누르면 프린터에 저장된 설정을 표시합니다. 이때 프린터가 다시 시작됩니다.</translation>
    </message>
    <message>
        <source>The code page is 0 to 255, the page ESC t selects.</source>
        <translation>코드 페이지는 ESC t로 선택하는 0부터 255까지의 번호입니다.</translation>
    </message>
    <message>
        <source>Reading the settings (the printer restarts)</source>
        <translation>설정을 읽는 중 (프린터가 다시 시작됩니다)</translation>
    </message>
    <message>
        <source>The settings were not read</source>
        <translation>설정을 읽지 못했습니다</translation>
    </message>
    <message>
        <source>The printer reports none of these settings.</source>
        <translation>프린터가 이 설정 값을 하나도 보고하지 않습니다.</translation>
    </message>
    <message>
        <source>These are the settings the printer keeps.</source>
        <translation>프린터에 저장된 설정입니다.</translation>
    </message>
    <message>
        <source>Nothing to write: the printer keeps these values already.</source>
        <translation>기록할 내용이 없습니다. 프린터에 이미 이 값이 저장되어 있습니다.</translation>
    </message>
    <message>
        <source>Writing the settings (the printer restarts)</source>
        <translation>설정을 기록하는 중 (프린터가 다시 시작됩니다)</translation>
    </message>
    <message>
        <source>The settings were not confirmed</source>
        <translation>설정이 확인되지 않았습니다</translation>
    </message>
    <message>
        <source>The saved port is now %1.</source>
        <translation>저장된 포트가 이제 %1입니다.</translation>
    </message>
    <message>
        <source>The printer now listens at %1, but %2 could not be written.</source>
        <translation>이제 프린터는 %1에서 응답하지만 %2에 기록하지 못했습니다.</translation>
    </message>
    <message>
        <source>The printer did not take everything:
%1</source>
        <translation>프린터에 일부 설정이 적용되지 않았습니다:
%1</translation>
    </message>
    <message>
        <source>The factory&apos;s values are shown; Write stores them in the printer.</source>
        <translation>공장 출하 값이 표시되어 있습니다. [쓰기]를 누르면 프린터에 저장됩니다.</translation>
    </message>
    <message>
        <source>%1 could not be written.</source>
        <translation>%1에 기록하지 못했습니다.</translation>
    </message>
    <message>
        <source>Saved in %1.</source>
        <translation>%1에 저장했습니다.</translation>
    </message>
    <message>
        <source>Loaded from %1; Write stores it in the printer.</source>
        <translation>%1에서 불러왔습니다. [쓰기]를 누르면 프린터에 저장됩니다.</translation>
    </message>
    <message>
        <source>
The memory switches in it are left out: printer-cli settings writes them.</source>
        <translation>
파일의 메모리 스위치는 제외되었습니다. printer-cli settings로 기록하십시오.</translation>
    </message>
    <message>
        <source>Save the settings</source>
        <translation>설정 저장</translation>
    </message>
    <message>
        <source>Load settings</source>
        <translation>설정 불러오기</translation>
    </message>
    <message>
        <source>Printer settings (*.ini)</source>
        <translation>프린터 설정 (*.ini)</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>프린터</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>용지</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>농도</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>인쇄 속도</translation>
    </message>
    <message>
        <source>Code page</source>
        <translation>코드 페이지</translation>
    </message>
    <message>
        <source>Auto-cut</source>
        <translation>자동 절단</translation>
    </message>
    <message>
        <source>Buzzer</source>
        <translation>부저</translation>
    </message>
    <message>
        <source>Baud</source>
        <translation>통신 속도</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>데이터 형식</translation>
    </message>
    <message>
        <source>Handshake</source>
        <translation>흐름 제어</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>읽기</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>쓰기</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>기본값</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>저장...</translation>
    </message>
    <message>
        <source>Load...</source>
        <translation>불러오기...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
</TS>
